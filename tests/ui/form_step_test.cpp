#include "announcer.h"
#include "formfixture.h"
#include "scenario.h"
#include "scenarioplayer.h"
#include "session.h"

#include <QAction>

// One tick by hand through the real window: F8 and "Один такт" in the
// context menus, what the journal keeps of it and what is said.
class TFormStepTest : public TFormFixture {
    Q_OBJECT
private:
    void pressOnGrid(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, int times = 1)
    {
        auto* grid = control<TStringGrid>("StringGrid1");
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        for (int i = 0; i < times; ++i)
            QTest::keyClick(grid, key, modifiers);
        QCoreApplication::processEvents();
    }

    QStringList gridCells() const
    {
        auto* grid = control<TStringGrid>("StringGrid1");
        QStringList cells;
        for (int row = 0; row < grid->rowCount(); ++row) {
            for (int column = 0; column < 4; ++column)
                cells << grid->cellText(column, row);
        }
        return cells;
    }

    // The log a replay of the journal writes.
    QStringList replayedLog() const
    {
        TSession session(scheduler().log().timeSeparator());
        session.writeLogHeader();
        TScenarioPlayer player(session, [](int, const std::string&) {});
        for (const TCommand& command : parseScenario(form_->journal().text()))
            player.perform(command);
        QStringList cells;
        const TStatusLog& log = session.scheduler().log();
        for (int row = 0; row < log.rowCount(); ++row) {
            for (int column = 0; column < 4; ++column)
                cells << QString::fromStdString(log.cell(column, row));
        }
        return cells;
    }

    int stepLines() const
    {
        int steps = 0;
        for (const TCommand& command : parseScenario(form_->journal().text()))
            steps += command.kind == TCommand::Kind::step;
        return steps;
    }

    // What was dropped meanwhile may follow the message.
    void waitToBeSaid(const QString& message)
    {
        QTRY_VERIFY2_WITH_TIMEOUT(
            form_->announcer().lastSent().startsWith(message), qPrintable(form_->announcer().lastSent()), 3000);
    }

private slots:
    void f8WhileStoppedPerformsOneTickEachThatTheJournalReplays()
    {
        addTask(QStringLiteral("A"), 2, 10);
        addTask(QStringLiteral("B"), 1, 20);
        pressOnGrid(Qt::Key_F8, {}, 3);
        QCOMPARE(form_->statistics().ticks(), 3);
        QVERIFY(!scheduler().ticking());
        QCOMPARE(stepLines(), 3);
        QCOMPARE(gridRow(1), QStringLiteral("A|10|Готов"));
        QCOMPARE(gridRow(2), QStringLiteral("B|20|Выполняется"));
        QCOMPARE(gridCells(), replayedLog());
        waitToBeSaid(QStringLiteral("Один такт: такт 3, Выполняется A, приоритет 10"));
    }

    void f8WhileTheTicksRunDoesNothingAndSaysSo()
    {
        addTask(QStringLiteral("A"), 5, 10);
        // The timer's own ticks must not come while the test waits.
        typeInto("numInterval", QStringLiteral("0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        click("btnname");
        tick(2);
        const QStringList before = gridCells();
        pressOnGrid(Qt::Key_F8);
        QCOMPARE(form_->statistics().ticks(), 2);
        QCOMPARE(gridCells(), before);
        QCOMPARE(stepLines(), 0);
        waitToBeSaid(QStringLiteral("Такты уже идут: один такт — после остановки"));
    }

    void undoTakesOneStepBackAndSaysWhereItArrived()
    {
        addTask(QStringLiteral("A"), 5, 10);
        pressOnGrid(Qt::Key_F8, {}, 3);
        const std::int64_t steps = form_->undoHistory().steps();
        pressOnGrid(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form_->undoHistory().done(), steps - 1);
        QCOMPARE(form_->statistics().ticks(), 2);
        waitToBeSaid(QStringLiteral("Отменено: один такт, такт 2"));
        pressOnGrid(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(form_->statistics().ticks(), 3);
        waitToBeSaid(QStringLiteral("Повторено: один такт, такт 3"));
        pressOnGrid(Qt::Key_Y, Qt::ControlModifier);
        waitToBeSaid(QStringLiteral("Нечего повторять"));
    }

    void theContextMenusCarryOneTick()
    {
        addTask(QStringLiteral("A"), 5, 10);
        for (const char* name : {"listTasks", "StringGrid1"}) {
            QAction* step = nullptr;
            for (QAction* action : control(name)->actions()) {
                if (action->text() == QStringLiteral("Один такт"))
                    step = action;
            }
            QVERIFY2(step, name);
            QCOMPARE(step->shortcut(), QKeySequence(Qt::Key_F8));
            const int ticks = form_->statistics().ticks();
            step->trigger();
            QCOMPARE(form_->statistics().ticks(), ticks + 1);
        }
    }

    void commandsThatSucceedAreConfirmed_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("said");
        QTest::newRow("add") << 0 << QStringLiteral("Задача «Новая» добавлена");
        QTest::newRow("copy") << 1 << QStringLiteral("Сценарий скопирован");
    }
    void commandsThatSucceedAreConfirmed()
    {
        QFETCH(int, command);
        QFETCH(QString, said);
        if (command == 0)
            addTask(QStringLiteral("Новая"), 5, 10);
        else
            pressOnGrid(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        waitToBeSaid(said);
    }
};

QTEST_MAIN(TFormStepTest)
#include "form_step_test.moc"
