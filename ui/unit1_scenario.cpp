// The run kept as a scenario: saved, opened, copied. Files are read and
// written only on the user's command.
#include "unit1.h"

#include "commandlimits.h"
#include "errorreport.h"
#include "filedialogs.h"
#include "listbox.h"
#include "modelerror.h"
#include "qtext.h"
#include "scenario.h"
#include "scenarioplayer.h"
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
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTimer>

namespace {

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

// Written whole or not at all: an existing file keeps what it held unless
// the new text is complete on disk.
void TForm1::saveScenarioTo(const QString& path)
{
    QSaveFile file(path);
    const std::string text = journal_.text();
    const bool saved = file.open(QIODevice::WriteOnly)
        && file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size())
        && file.commit();
    if (!saved) {
        const QString message = QStringLiteral("Не удалось сохранить сценарий «%1»: %2").arg(path, file.errorString());
        errorReport_->report(message.toUtf8().constData());
        return;
    }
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

bool TForm1::openScenarioFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString message = QStringLiteral("Не удалось открыть сценарий «%1»: %2").arg(path, file.errorString());
        errorReport_->report(message.toUtf8().constData());
        return false;
    }
    const QByteArray bytes = file.readAll();
    const std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::vector<TCommand> commands;
    try {
        commands = parseScenario(text);
    } catch (const TScenarioError& error) {
        const QString message = QStringLiteral("%1:%2: %3").arg(path).arg(error.line()).arg(toQString(error.what()));
        errorReport_->report(message.toUtf8().constData());
        return false;
    }
    replayInPlace(text, commands);
    say(QStringLiteral("Сценарий открыт: %1, %2")
            .arg(countText(static_cast<long long>(statistics_.records().size()), "задача", "задачи", "задач"),
                countText(statistics_.ticks(), "такт", "такта", "тактов")));
    return true;
}

// A trial replay first, so that running out of memory on the way leaves the
// run as it was; then the same replay in place of the run, which the
// journal records afresh. A scenario replayed to its end is kept as it was
// written, comments included.
void TForm1::replayInPlace(const std::string& text, const std::vector<TCommand>& commands)
{
    const auto ignoreNotes = [](int, const std::string&) {};
    {
        TSession trial(session_.scheduler().log().timeSeparator());
        TScenarioPlayer player(trial, ignoreNotes);
        for (const TCommand& command : commands) {
            if (!player.perform(command))
                break;
        }
    }
    session_.reset();
    TScenarioPlayer player(session_, ignoreNotes);
    bool whole = true;
    for (const TCommand& command : commands) {
        if (!player.perform(command)) {
            whole = false;
            break;
        }
    }
    if (whole)
        journal_.continueFrom(text, player.clock());
    const QSignalBlocker quiet(numInterval);
    numInterval->setValue(boxRange::interval.clamp(scheduler().interval()));
}

void TForm1::copyJournal()
{
    QApplication::clipboard()->setText(toQString(journal_.text()));
    say(QStringLiteral("Сценарий скопирован"));
}

void TForm1::copyGridCell()
{
    QApplication::clipboard()->setText(
        tsvCell(StringGrid1->cellText(StringGrid1->currentColumn(), StringGrid1->currentRow())) + QLatin1Char('\n'));
    say(QStringLiteral("Ячейка скопирована"));
}
