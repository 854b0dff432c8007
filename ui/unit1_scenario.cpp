// The run kept as a scenario: saved, opened, copied. Files are read and
// written only on the user's command.
#include "unit1.h"

#include "analysiswindow.h"
#include "commandlimits.h"
#include "errorreport.h"
#include "exitstatus.h"
#include "filedialogs.h"
#include "listbox.h"
#include "modelerror.h"
#include "openedrun.h"
#include "outputfile.h"
#include "qtext.h"
#include "replaylimits.h"
#include "scenarioopening.h"
#include "spinedit.h"
#include "spokentext.h"
#include "stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QTimer>

#include <utility>

namespace {

// The progress of an opening shows only when it takes longer than this.
constexpr int openingShownAfterMs = 500;

// Shift+F10 opens a context menu as the menu key does.
class TContextMenuKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const QPoint centre = widget->rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, widget->mapToGlobal(centre));
        QApplication::sendEvent(widget, &menu);
        return true;
    }
};

QString tsvCell(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"));
}

} // namespace

QAction* TForm1::addCommand(const QString& text, const QKeySequence& keys, void (TForm1::*handler)())
{
    auto* action = new QAction(text, this);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, handler] { dispatch([this, handler] { (this->*handler)(); }); });
    addAction(action);
    return action;
}

void TForm1::addContextMenu(QWidget* widget, const QList<QAction*>& actions)
{
    widget->addActions(actions);
    widget->setContextMenuPolicy(Qt::ActionsContextMenu);
    widget->installEventFilter(new TContextMenuKey(widget));
}

void TForm1::createScenarioActions()
{
    QAction* save = addCommand(QStringLiteral("Сохранить сценарий…"), QKeySequence::Save, &TForm1::saveScenario);
    QAction* open = addCommand(QStringLiteral("Открыть сценарий…"), QKeySequence::Open, &TForm1::openScenario);
    QAction* copy = addCommand(
        QStringLiteral("Копировать сценарий"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &TForm1::copyJournal);
    auto* copyCell = new QAction(QStringLiteral("Копировать ячейку"), StringGrid1);
    copyCell->setShortcut(QKeySequence::Copy);
    copyCell->setShortcutContext(Qt::WidgetShortcut);
    connect(copyCell, &QAction::triggered, this, [this] { dispatch([this] { copyGridCell(); }); });
    addContextMenu(listTasks, {save, open, copy});
    addContextMenu(StringGrid1, {copyCell, save, open, copy});
}

void TForm1::saveScenario()
{
    QWidget* focused = QApplication::focusWidget();
    const QString path = chooseScenarioToSave(this);
    giveFocusBack(focused);
    if (!path.isEmpty())
        saveScenarioTo(path);
}

// Written as the replay tool writes its outputs: whole or not at all, a
// regular file replaced through a staging file beside it, anything else
// (a FIFO, a device, a symbolic link's target) written in place.
void TForm1::saveScenarioTo(const QString& path)
{
    try {
        TOutputFile file(QFile::encodeName(path).toStdString(), TOutputFile::TReaders::refuseWhenNone);
        file.open();
        file.stream() << journal_.text();
        file.finishStaging();
        file.commit();
    } catch (const TReplayFailure& failure) {
        reportJournalFault(QStringLiteral("Не удалось сохранить сценарий: %1").arg(QString::fromUtf8(failure.what())));
        return;
    }
    if (!journal_.readable())
        reportJournalFault(QStringLiteral("Сценарий сохранён, но %1").arg(unreadableJournal()));
    else
        say(QStringLiteral("Сценарий сохранён: %1").arg(QFileInfo(path).fileName()));
}

void TForm1::openScenario()
{
    QWidget* focused = QApplication::focusWidget();
    const QString path = chooseScenarioToOpen(this);
    giveFocusBack(focused);
    if (!path.isEmpty())
        openScenarioFile(path);
}

void TForm1::openScenarioFile(const QString& path)
{
    if (opening_) {
        QApplication::beep();
        return;
    }
    auto run = std::make_unique<TOpenedRun>(scheduler().log().timeSeparator(), freshJournal());
    opening_ = new TScenarioOpening(path, std::move(run), this);
    auto* progress = new QProgressDialog(QStringLiteral("Открывается сценарий «%1»…").arg(QFileInfo(path).fileName()),
        QStringLiteral("Отменить"), 0, 1000, this);
    progress->setObjectName(QStringLiteral("openingProgress"));
    progress->setWindowTitle(windowTitle());
    progress->setWindowModality(Qt::WindowModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(openingShownAfterMs);
    progress->setValue(0);
    auto* poll = new QTimer(progress);
    connect(
        poll, &QTimer::timeout, progress, [progress, opening = opening_] { progress->setValue(opening->progress()); });
    poll->start(100);
    connect(progress, &QProgressDialog::canceled, opening_, &TScenarioOpening::cancel);
    // The dialog may be inside its own setValue() (which runs the event loop
    // while it is modal): it is put out of the way at once, deleted later.
    connect(opening_, &TScenarioOpening::finished, this, [this, progress, poll] {
        poll->stop();
        progress->reset();
        progress->hide();
        progress->deleteLater();
        dispatch([this] { finishOpening(); });
    });
    opening_->start();
}

void TForm1::finishOpening()
{
    TScenarioOpening* opening = std::exchange(opening_, nullptr);
    opening->deleteLater();
    switch (opening->outcome()) {
    case TScenarioOpening::TOutcome::opened: adoptRun(*opening->takeRun()); break;
    case TScenarioOpening::TOutcome::refused: errorReport().report(opening->error().toUtf8().constData()); break;
    case TScenarioOpening::TOutcome::cancelled: break;
    }
    emit scenarioOpened(opening->outcome() == TScenarioOpening::TOutcome::opened);
}

// The opened run in place of this one, with what the window keeps of it;
// the views that show the run start over from it.
void TForm1::adoptRun(TOpenedRun& run)
{
    session_.replaceWith(run.session);
    journal_ = std::move(run.journal);
    statistics_ = std::move(run.statistics);
    undoHistory_ = std::move(run.undoHistory);
    if (analysisWindow_)
        analysisWindow_->refresh();
    const QSignalBlocker quiet(numInterval);
    numInterval->setValue(boxRange::interval.clamp(scheduler().interval()));
    say(QStringLiteral("Сценарий открыт: %1, %2")
            .arg(countText(static_cast<long long>(statistics_.records().size()), "задача", "задачи", "задач"),
                countText(statistics_.ticks(), "такт", "такта", "тактов")));
}

QString TForm1::unreadableJournal() const
{
    const QString past = journal_.longestLineNumber() > 0
        ? QStringLiteral("его строка %1 длиннее %2 байт (слишком длинное имя задачи)")
              .arg(journal_.longestLineNumber())
              .arg(replayLimits::lineBytes)
        : QStringLiteral("в нём %1 тактов, больше %2").arg(journal_.ticks()).arg(replayLimits::ticks);
    return past + QStringLiteral(": ни это окно, ни scheduler-replay его не прочтут");
}

void TForm1::reportJournalFault(const QString& message)
{
    errorReport().report(message.toUtf8().constData());
}

// The clipboard takes the text only where the window system does; a text
// that did not arrive, or that cannot be read back, is reported.
void TForm1::copyJournal()
{
    const QString text = toQString(journal_.text());
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(text);
    if (clipboard->text() != text)
        reportJournalFault(QStringLiteral("Не удалось скопировать сценарий: буфер обмена его не принял"));
    else if (!journal_.readable())
        reportJournalFault(QStringLiteral("Сценарий скопирован, но %1").arg(unreadableJournal()));
    else
        say(QStringLiteral("Сценарий скопирован"));
}

void TForm1::copyGridCell()
{
    QApplication::clipboard()->setText(
        tsvCell(StringGrid1->cellText(StringGrid1->currentColumn(), StringGrid1->currentRow())) + QLatin1Char('\n'));
    say(QStringLiteral("Ячейка скопирована"));
}
