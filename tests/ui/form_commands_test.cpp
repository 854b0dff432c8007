#include "formfixture.h"

class TFormCommandsTest : public TFormFixture {
    Q_OBJECT
private slots:
    void adding_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty name adds nothing") << QString() << QStringList();
        QTest::newRow("name") << QStringLiteral("A") << QStringList {QStringLiteral("A")};
        QTest::newRow("blanks are a name") << QStringLiteral("   ") << QStringList {QStringLiteral("   ")};
    }
    void adding()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        typeInto("txtName", name);
        click("btnAddTask");
        QCOMPARE(listLines(), lines);
        QCOMPARE(control<QLineEdit>("txtName")->text(), QString());
        QCOMPARE(number("numOpCount")->text(), QStringLiteral("100"));
        QCOMPARE(number("numPriority")->text(), QStringLiteral("100"));
        QCOMPARE(scheduler().tasks().count(), lines.size());
        if (!lines.isEmpty()) {
            const TTask& task = *scheduler().tasks().taskAt(0);
            QCOMPARE(QString::fromStdString(task.name), name);
            QCOMPARE(task.opCount, 100);
            QCOMPARE(task.priority, 100);
            QVERIFY(!task.blocked);
        }
        QCOMPARE(scheduler().log().rowCount(), 1);
        QVERIFY(!scheduler().ticking());
    }

    void namesNeedNotBeUnique()
    {
        addTask(QStringLiteral("A"), 1, 1);
        addTask(QStringLiteral("A"), 2, 2);
        QCOMPARE(listLines(), (QStringList {QStringLiteral("A"), QStringLiteral("A")}));
        QVERIFY(scheduler().tasks().taskAt(0) != scheduler().tasks().taskAt(1));
    }

    // The button takes the focus first, so the box is clamped before the
    // handler reads it, whether the button is clicked or pressed by key.
    void outOfRangeBoxesAreClampedBeforeTheCommand_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << QStringLiteral("mouse");
        QTest::newRow("space") << QStringLiteral("space");
        QTest::newRow("enter") << QStringLiteral("enter");
    }
    void outOfRangeBoxesAreClampedBeforeTheCommand()
    {
        QFETCH(QString, how);
        typeInto("txtName", QStringLiteral("A"));
        typeInto("numOpCount", QStringLiteral("-7"));
        typeInto("numPriority", QStringLiteral("5000"));
        if (how == QStringLiteral("mouse")) {
            click("btnAddTask");
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), control("btnAddTask"));
            QTest::keyClick(control("btnAddTask"), how == QStringLiteral("space") ? Qt::Key_Space : Qt::Key_Return);
        }
        QCOMPARE(number("numPriority")->text(), QStringLiteral("1000"));
        QCOMPARE(number("numOpCount")->text(), QStringLiteral("0"));
        QCOMPARE(scheduler().tasks().count(), 1);
        QCOMPARE(scheduler().tasks().taskAt(0)->priority, 1000);
        QCOMPARE(scheduler().tasks().taskAt(0)->opCount, 0);
    }

    void clearedBoxReadsZeroAndStaysEmpty()
    {
        typeInto("numOpCount", QString());
        typeInto("txtName", QStringLiteral("A"));
        QCOMPARE(number("numOpCount")->text(), QString());
        click("btnAddTask");
        QCOMPARE(scheduler().tasks().taskAt(0)->opCount, 0);
    }

    void removingWithNothingSelectedChangesNothing()
    {
        addTask(QStringLiteral("A"), 3, 10);
        click("btnStopTask");
        QCOMPARE(listLines(), QStringList {QStringLiteral("A")});
        QVERIFY(errors_.empty());
    }

    void removingTheCurrentTaskEndsItsRunWithoutARow()
    {
        addTask(QStringLiteral("A"), 3, 10);
        addTask(QStringLiteral("B"), 3, 5);
        click("btnname");
        tick();
        QCOMPARE(gridRow(1), QStringLiteral("A|10|Выполняется"));
        clickLine(0);
        click("btnStopTask");
        QCOMPARE(listLines(), QStringList {QStringLiteral("B")});
        tick();
        QCOMPARE(scheduler().log().rowCount(), 4);
        QCOMPARE(gridRow(3), QStringLiteral("B|5|Готов"));
        QVERIFY(!scheduler().running());
        tick();
        QCOMPARE(gridRow(4), QStringLiteral("B|5|Выполняется"));
    }

    void interruptBeforeTheFirstTickAndBetweenRunsDoesNothing()
    {
        addTask(QStringLiteral("A"), 1, 10);
        addTask(QStringLiteral("B"), 1, 5);
        click("btnPauseTask");
        click("btnname");
        click("btnPauseTask");
        tick(2); // A performs its one action, then its run ends
        QVERIFY(!scheduler().running());
        click("btnPauseTask");
        QVERIFY(!scheduler().tasks().taskAt(0)->blocked);
        tick();
        QCOMPARE(gridRow(scheduler().log().rowCount() - 1), QStringLiteral("B|5|Выполняется"));
    }

    void interruptDuringARunKeepsTheTaskListedAndBlocked()
    {
        addTask(QStringLiteral("A"), 5, 10);
        addTask(QStringLiteral("B"), 5, 5);
        click("btnname");
        tick();
        click("btnPauseTask");
        tick();
        QCOMPARE(gridRow(3), QStringLiteral("A|10|Выполняется"));
        QCOMPARE(listLines(), (QStringList {QStringLiteral("A"), QStringLiteral("B")}));
        QVERIFY(scheduler().tasks().taskAt(0)->blocked);
        QCOMPARE(scheduler().tasks().taskAt(0)->opCount, 4);
        tick();
        QCOMPARE(gridRow(5), QStringLiteral("A|10|Ожидает"));
        QCOMPARE(gridRow(6), QStringLiteral("B|5|Выполняется"));
    }

    void startTwiceThenOneTickChoosesOnce()
    {
        addTask(QStringLiteral("A"), 3, 10);
        click("btnname");
        click("btnname");
        QVERIFY(form_->ticker().enabled());
        QCOMPARE(form_->ticker().interval(), 1000u);
        tick();
        QCOMPARE(scheduler().log().rowCount(), 2);
        QCOMPARE(number("numTasksCurrent")->text(), QStringLiteral("2"));
        QCOMPARE(control<QLabel>("lbName")->text(), QStringLiteral("A"));
        QCOMPARE(number("numPriorityDoing")->text(), QStringLiteral("10"));
    }

    void stopDisablesTheTimerOnly()
    {
        addTask(QStringLiteral("A"), 3, 10);
        click("btnname");
        tick();
        click("btnStop");
        QVERIFY(!form_->ticker().enabled());
        QVERIFY(!form_->ticker().armed());
        QVERIFY(scheduler().running());
        QCOMPARE(number("numTasksCurrent")->text(), QStringLiteral("2"));
    }

    void intervalBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<uint>("whileTyping");
        QTest::addColumn<uint>("afterLeaving");
        QTest::addColumn<bool>("armed");
        QTest::newRow("0 stops the ticks") << QStringLiteral("0") << 0u << 0u << false;
        QTest::newRow("500") << QStringLiteral("500") << 500u << 500u << true;
        QTest::newRow("empty gives 0") << QString() << 0u << 0u << false;
        QTest::newRow("negative passes as 32 bits") << QStringLiteral("-5") << 0xFFFFFFFBu << 0u << false;
        QTest::newRow("5000000 clamped on leaving") << QStringLiteral("5000000") << 5000000u << 1000000u << true;
    }
    void intervalBox()
    {
        QFETCH(QString, typed);
        QFETCH(uint, whileTyping);
        QFETCH(uint, afterLeaving);
        QFETCH(bool, armed);
        click("btnname");
        typeInto("numInterval", typed);
        QCOMPARE(scheduler().interval(), whileTyping);
        QCOMPARE(form_->ticker().interval(), whileTyping);
        control("txtName")->setFocus();
        QCOMPARE(scheduler().interval(), afterLeaving);
        QCOMPARE(form_->ticker().armed(), armed);
    }

    void intervalZeroThenFiveHundredResumes()
    {
        addTask(QStringLiteral("A"), 1000, 10);
        click("btnname");
        typeInto("numInterval", QStringLiteral("0"));
        QVERIFY(!form_->ticker().armed());
        typeInto("numInterval", QStringLiteral("500"));
        QVERIFY(form_->ticker().armed());
        QVERIFY(form_->ticker().armedDelay() <= 500);
        QTRY_VERIFY_WITH_TIMEOUT(scheduler().log().rowCount() > 1, 5000);
    }
};

QTEST_MAIN(TFormCommandsTest)
#include "form_commands_test.moc"
