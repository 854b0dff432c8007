#include "formfixture.h"
#include "keys.h"

#include "statuslog.h"

class TFormEditorTest : public TFormFixture {
    Q_OBJECT
private slots:
    void loading_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << QStringLiteral("mouse");
        QTest::newRow("arrow key") << QStringLiteral("arrow");
        QTest::newRow("type-ahead") << QStringLiteral("type");
    }
    void loading()
    {
        QFETCH(QString, how);
        addTask(QStringLiteral("Первая"), 7, 3);
        addTask(QStringLiteral("Вторая"), 2000000, 900);
        form_->session().editLine(1, {{}, {}, {}, true});
        auto* list = control<TListBox>("listTasks");
        if (how == QStringLiteral("mouse")) {
            clickLine(1);
        } else if (how == QStringLiteral("arrow")) {
            clickLine(0);
            QTest::keyClick(list, Qt::Key_Down);
        } else {
            list->setFocus();
            typeText(list, QStringLiteral("вт"));
        }
        QCOMPARE(list->selectedIndex(), 1);
        QCOMPARE(control<QLineEdit>("txtNameEdit")->text(), QStringLiteral("Вторая"));
        QCOMPARE(number("numPriorityEdit")->text(), QStringLiteral("900"));
        QCOMPARE(number("numWorkEdit")->text(), QStringLiteral("1000000"));
        QVERIFY(control<QCheckBox>("chkBlock")->isChecked());
    }

    void editorIsFilledOnlyByAClick()
    {
        addTask(QStringLiteral("A"), 5, 10);
        clickLine(0);
        click("btnname");
        tick(2);
        QCOMPARE(number("numWorkEdit")->text(), QStringLiteral("5"));
        QCOMPARE(scheduler().tasks().taskAt(0)->opCount, 3);
    }

    void saving_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("savedName");
        QTest::newRow("with a name") << QStringLiteral("Новое") << QStringLiteral("Новое");
        QTest::newRow("cleared name keeps the old") << QString() << QStringLiteral("A");
    }
    void saving()
    {
        QFETCH(QString, name);
        QFETCH(QString, savedName);
        addTask(QStringLiteral("A"), 5, 10);
        clickLine(0);
        typeInto("txtNameEdit", name);
        typeInto("numPriorityEdit", QStringLiteral("77"));
        typeInto("numWorkEdit", QStringLiteral("12"));
        click("chkBlock");
        click("btnSave");
        const TTask& task = *scheduler().tasks().taskAt(0);
        QCOMPARE(QString::fromStdString(task.name), savedName);
        QCOMPARE(task.priority, 77);
        QCOMPARE(task.opCount, 12);
        QVERIFY(task.blocked);
        QCOMPARE(listLines(), QStringList {QStringLiteral("A")});
        QVERIFY(!scheduler().ticking());
    }

    void savingClampsThePriorityBeforeStoring()
    {
        addTask(QStringLiteral("A"), 5, 10);
        clickLine(0);
        typeInto("numPriorityEdit", QStringLiteral("40000"));
        click("btnSave");
        QCOMPARE(scheduler().tasks().taskAt(0)->priority, 1000);
    }

    void savingWithNoSelectionShowsTheIndexError()
    {
        addTask(QStringLiteral("A"), 5, 10);
        typeInto("txtNameEdit", QStringLiteral("B"));
        click("btnSave");
        QCOMPARE(errors_.size(), 1u);
        QCOMPARE(errors_[0].text, QStringLiteral("List index out of bounds (-1)"));
        QCOMPARE(errors_[0].title, applicationTitle(QApplication::applicationFilePath()));
        QCOMPARE(errors_[0].icon, QMessageBox::Critical);
        QCOMPARE(QString::fromStdString(scheduler().tasks().taskAt(0)->name), QStringLiteral("A"));
    }

    void backspaceInTheEmptyListShowsTheIndexError()
    {
        control("listTasks")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(errors_.size(), 1u);
        QCOMPARE(errors_[0].text, QStringLiteral("List index out of bounds (-1)"));
        QCOMPARE(control<QLineEdit>("txtNameEdit")->text(), QString());
    }

    void renameKeepsTheLineAndChangesLaterRows()
    {
        addTask(QStringLiteral("A"), 5, 10);
        click("btnname");
        tick();
        clickLine(0);
        typeInto("txtNameEdit", QStringLiteral("B"));
        click("btnSave");
        tick();
        QCOMPARE(listLines(), QStringList {QStringLiteral("A")});
        QCOMPARE(gridRow(1), QStringLiteral("A|10|Выполняется"));
        QCOMPARE(gridRow(2), QStringLiteral("B|10|Выполняется"));
        QCOMPARE(control<QLabel>("lbName")->text(), QStringLiteral("A"));
    }

    void savedChangesEndTheRun_data()
    {
        QTest::addColumn<bool>("block");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QStringList>("linesAfter");
        QTest::newRow("blocked stays listed") << true << QStringLiteral("10") << QStringList {QStringLiteral("A")};
        QTest::newRow("priority 0 leaves the list") << false << QStringLiteral("0") << QStringList();
    }
    void savedChangesEndTheRun()
    {
        QFETCH(bool, block);
        QFETCH(QString, priority);
        QFETCH(QStringList, linesAfter);
        addTask(QStringLiteral("A"), 5, 10);
        click("btnname");
        tick();
        clickLine(0);
        control<QCheckBox>("chkBlock")->setChecked(block);
        typeInto("numPriorityEdit", priority);
        click("btnSave");
        tick();
        QVERIFY(!scheduler().running());
        QCOMPARE(listLines(), linesAfter);
        // One action was taken before the edit ended the run; the record keeps the rest, listed or not.
        QCOMPARE(scheduler().currentTask()->name, std::string("A"));
        QCOMPARE(scheduler().currentTask()->opCount, 4);
    }

    void newActionCountOfTheRunningTaskIsOverwritten()
    {
        addTask(QStringLiteral("A"), 100, 10);
        typeInto("numInterval", QStringLiteral("0"));
        click("btnname");
        tick(90);
        QCOMPARE(number("numTasksCurrent")->text(), QStringLiteral("10"));
        clickLine(0);
        typeInto("numWorkEdit", QStringLiteral("50"));
        click("btnSave");
        QCOMPARE(scheduler().tasks().taskAt(0)->opCount, 50);
        tick();
        QCOMPARE(scheduler().tasks().taskAt(0)->opCount, 9);
        QCOMPARE(number("numTasksCurrent")->text(), QStringLiteral("9"));
    }

    void tickErrorsAreReportedAndTicksGoOnWhileABoxIsOpen()
    {
        addTask(QStringLiteral("A"), 1000000, 10);
        fillLogTo(TStatusLog::capacity - 3);
        typeInto("numInterval", QStringLiteral("1"));
        click("btnname");
        const QString fullLog = withFullStop(QString::fromStdString(TStatusLog::fullMessage()));
        // No selection: a box opens, and the ticks go on behind it until the
        // full log opens a second box on top of it.
        answeringRealBoxes([this] { click("btnSave"); },
            [&](const QMessageBox& box) { return box.text() == fullLog || !errors_.empty(); });
        QCOMPARE(errors_.size(), 2u);
        QCOMPARE(errors_[0].text, fullLog);
        QCOMPARE(errors_[1].text, QStringLiteral("List index out of bounds (-1)"));
        QCOMPARE(scheduler().log().rowCount(), TStatusLog::capacity);
        QVERIFY(!form_->ticker().enabled());
        addTask(QStringLiteral("B"), 1, 1);
        QCOMPARE(listLines(), (QStringList {QStringLiteral("A"), QStringLiteral("B")}));
    }

    void endToEndThroughTheTimer()
    {
        addTask(QStringLiteral("A"), 3, 10);
        addTask(QStringLiteral("B"), 2, 20);
        typeInto("numInterval", QStringLiteral("5"));
        click("btnname");
        QTRY_VERIFY_WITH_TIMEOUT(listLines().isEmpty(), 10000);
        // The ticks after the last run choose the placeholder and log nothing.
        QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>("lbName")->text(), QString(), 10000);
        click("btnStop");
        const QStringList expected = {QStringLiteral("A|10|Готов"), QStringLiteral("B|20|Выполняется"),
            QStringLiteral("A|10|Готов"), QStringLiteral("B|20|Выполняется"), QStringLiteral("A|10|Готов"),
            QStringLiteral("B|20|Выполняется"), QStringLiteral("A|10|Выполняется"), QStringLiteral("A|10|Выполняется"),
            QStringLiteral("A|10|Выполняется"), QStringLiteral("A|10|Выполняется")};
        QStringList rows;
        for (int row = 1; row <= 10; ++row)
            rows << gridRow(row);
        QCOMPARE(rows, expected);
        QCOMPARE(scheduler().log().rowCount(), 11);
        const QString time = control<TStringGrid>("StringGrid1")->cellText(3, 1);
        QVERIFY2(
            QRegularExpression(QStringLiteral("^\\d\\d\\D\\d\\d\\D\\d\\d$")).match(time).hasMatch(), qPrintable(time));
    }
};

QTEST_MAIN(TFormEditorTest)
#include "form_editor_test.moc"
