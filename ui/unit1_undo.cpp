// Going back: undo and redo of every step (a tick that logs rows, a
// command, or a run of ticks on an empty list), and the return to a tick. Each of them stops the ticks and puts the run
// where a replay of its journal, cut at that step, leaves it.
#include "unit1.h"

#include "commandlimits.h"
#include "listbox.h"
#include "spinedit.h"
#include "spokentext.h"
#include "stringgrid.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QSignalBlocker>
#include <QToolTip>

namespace {
const QString stopFirst = QStringLiteral("Сначала остановите моделирование");
} // namespace

void TForm1::createUndoActions()
{
    auto* undo = new QAction(QStringLiteral("Отменить"), this);
    undo->setShortcuts(QKeySequence::Undo);
    auto* redo = new QAction(QStringLiteral("Повторить"), this);
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // A focused text field takes its own undo keys first (ShortcutOverride).
    for (QAction* action : {undo, redo}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        listTasks->addAction(action);
        StringGrid1->addAction(action);
    }
    connect(undo, &QAction::triggered, this, [this] { requestSteps(-1); });
    connect(redo, &QAction::triggered, this, [this] { requestSteps(+1); });
}

void TForm1::undo()
{
    requestSteps(-1);
}

void TForm1::redo()
{
    requestSteps(+1);
}

// Requests that come while one is waiting (a held key's repeats) join it,
// and are performed as one jump.
void TForm1::requestSteps(int steps)
{
    if (scheduler().ticking()) {
        refuseWhileTicking();
        return;
    }
    requestedSteps_ += steps;
    if (stepsQueued_)
        return;
    stepsQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { dispatch([this] { performRequestedSteps(); }); }, Qt::QueuedConnection);
}

void TForm1::performRequestedSteps()
{
    const std::int64_t target = undoHistory_.done() + requestedSteps_;
    requestedSteps_ = 0;
    stepsQueued_ = false;
    if (scheduler().ticking()) {
        refuseWhileTicking();
        return;
    }
    if (target < 0 || target > undoHistory_.steps()) {
        const std::int64_t from = undoHistory_.done();
        if (target < 0 && undoHistory_.canUndo())
            goToStep(0);
        else if (target > undoHistory_.steps() && undoHistory_.canRedo())
            goToStep(undoHistory_.steps());
        if (undoHistory_.done() != from) {
            QApplication::beep();
            announceArrival(from, undoHistory_.done());
        } else
            refuse(target < 0 ? QStringLiteral("Нечего отменять") : QStringLiteral("Нечего повторять"));
        return;
    }
    const std::int64_t from = undoHistory_.done();
    goToStep(target);
    announceArrival(from, target);
}

// Said four ways: the beep, a tooltip by the focused control for the eye,
// an announcement and an alert for a screen reader.
void TForm1::refuseWhileTicking()
{
    refuse(stopFirst);
    QWidget* focused = QApplication::focusWidget();
    QWidget* by = focused && isAncestorOf(focused) ? focused : this;
    QToolTip::showText(by->mapToGlobal(QPoint(0, by->height())), stopFirst, by);
    setAccessibleDescription(stopFirst);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

// A refusal is a beep, and the reason for a screen reader.
void TForm1::refuse(const QString& message)
{
    QApplication::beep();
    say(message);
}

// "Отменено: добавление задачи «A», такт 3": what was undone or redone,
// and the tick the run stands after.
void TForm1::announceArrival(std::int64_t from, std::int64_t to)
{
    if (from == to)
        return;
    const bool back = to < from;
    const std::optional<TCommand> command = undoHistory_.commandOfStep(back ? from : to);
    const std::int64_t steps = back ? from - to : to - from;
    const QString what = steps == 1 && command ? stepText(*command) : countText(steps, "шаг", "шага", "шагов");
    say(QStringLiteral("%1: %2, такт %3")
            .arg(back ? QStringLiteral("Отменено") : QStringLiteral("Повторено"), what)
            .arg(statistics_.ticks()));
}

void TForm1::returnToTick(int tick)
{
    const std::optional<std::int64_t> step = undoHistory_.stepAfterTick(tick);
    if (!step)
        return;
    dispatch([this, step] { goToStep(*step); });
}

void TForm1::goToStep(std::int64_t step)
{
    setAccessibleDescription({});
    QToolTip::hideText();
    undoHistory_.goTo(session_, step);
    const QSignalBlocker quiet(numInterval);
    numInterval->setValue(boxRange::interval.clamp(scheduler().interval()));
}
