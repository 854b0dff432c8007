/*
 * Puts awkward names, number texts, long lists and odd intervals in through the window's own
 * widgets, then compares the list, the log grid and the scheduler with what went in. Qt Test runs
 * each private slot as a test, and a slot with a _data partner runs once for each row that partner
 * adds, fetching the columns by name. The usual path is to fill boxes, click buttons, let the
 * scheduler tick and read the result back.
 */
#include "formfixture.h"
#include "keys.h"

#include "statuslog.h"

// Hostile input through the real widgets: it must be kept, shown and
// logged exactly, or read by the number-box rules, and nothing may break.
class TFormInputTest : public TFormFixture {
    Q_OBJECT
private slots:
    void namesAreKeptShownAndLoggedUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        // 1 << 20 is 1048576 characters, far past QLineEdit's default limit of 32767, so this row
        // also needs the limit lifted.
        QTest::newRow("1 MB") << QString(1 << 20, u'x');
        QTest::newRow("emoji") << QStringLiteral("Задача 😀👍🏽🇷🇺");
        // The marks are written as escapes so that no editor can merge e and U+0301 into one
        // character; both must come back.
        QTest::newRow("combining marks") << QStringLiteral("e\u0301 Z\u0324\u0354\u0367\u0311");
        QTest::newRow("right to left") << QStringLiteral("שלום עולם مرحبا");
        QTest::newRow("control characters") << QStringLiteral("a\u0001b\u001fc\u007fd\u200be");
        QTest::newRow("blank") << QStringLiteral(" ");
        QTest::newRow("several lines") << QStringLiteral("first\nsecond\r\nthird");
    }
    void namesAreKeptShownAndLoggedUnchanged()
    {
        QFETCH(QString, name);
        pasteInto("txtName", name);
        QCOMPARE(control<QLineEdit>("txtName")->text(), name);
        click("btnAddTask");
        QCOMPARE(listLines(), QStringList {name});
        click("btnname");
        tick();
        // The header takes grid row 0 and a single task logs one row a tick, so the first tick is
        // read in row 1 and the tick after the save in row 2.
        QCOMPARE(control<TStringGrid>("StringGrid1")->cellText(0, 1), name);
        QCOMPARE(control<QLabel>("lbName")->accessibleName(), name);
        clickLine(0);
        QCOMPARE(control<QLineEdit>("txtNameEdit")->text(), name);
        click("btnSave");
        tick();
        QCOMPARE(control<TStringGrid>("StringGrid1")->cellText(0, 2), name);
    }

    // Text that cannot be read as a 32-bit number counts as 0 and stays as pasted. A readable
    // number outside 0 to 1000000 moves to the nearer end and the box is rewritten: 5000000
    // becomes 1000000 in both places, while 9999999999999999999 gives 0 and keeps its digits.
    void numberBoxTexts_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("opCount");
        QTest::addColumn<QString>("textAfter");
        QTest::newRow("empty") << QString() << 0 << QString();
        QTest::newRow("minus") << QStringLiteral("-") << 0 << QStringLiteral("-");
        QTest::newRow("plus") << QStringLiteral("+") << 0 << QStringLiteral("+");
        QTest::newRow("double minus") << QStringLiteral("--5") << 0 << QStringLiteral("--5");
        QTest::newRow("beyond 32 bits") << QStringLiteral("9999999999999999999") << 0
                                        << QStringLiteral("9999999999999999999");
        QTest::newRow("blanks around") << QStringLiteral(" 12 ") << 12 << QStringLiteral(" 12 ");
        QTest::newRow("full-width digits") << QStringLiteral("１２") << 0 << QStringLiteral("１２");
        QTest::newRow("above the range") << QStringLiteral("5000000") << 1000000 << QStringLiteral("1000000");
        QTest::newRow("below the range") << QStringLiteral("-3") << 0 << QStringLiteral("0");
    }
    void numberBoxTexts()
    {
        QFETCH(QString, pasted);
        QFETCH(int, opCount);
        QFETCH(QString, textAfter);
        typeInto("txtName", QStringLiteral("A"));
        pasteInto("numOpCount", pasted);
        click("btnAddTask");
        QCOMPARE(scheduler().tasks().taskAt(0)->opCount, opCount);
        // Read after the click, so this covers what adding a task leaves in the box, not just what
        // the paste put there.
        QCOMPARE(number("numOpCount")->text(), textAfter);
    }

    void multiLinePasteIsReadAsNoNumber()
    {
        typeInto("txtName", QStringLiteral("A"));
        pasteInto("numOpCount", QStringLiteral("12\n34"));
        click("btnAddTask");
        // Neither 12, the first line alone, nor 1234, the two lines joined, may come out.
        QCOMPARE(scheduler().tasks().taskAt(0)->opCount, 0);
    }

    void readOnlyBoxesRefusePastes()
    {
        pasteInto("numTasksCurrent", QStringLiteral("77"));
        QCOMPARE(number("numTasksCurrent")->text(), QStringLiteral("0"));
    }

    void tenThousandListedTasks()
    {
        auto* name = control<QLineEdit>("txtName");
        for (int i = 0; i < 10000; ++i) {
            name->setText(QStringLiteral("Задача %1").arg(i));
            click("btnAddTask");
        }
        QCOMPARE(listLines().size(), 10000);
        QCOMPARE(listLines().last(), QStringLiteral("Задача 9999"));
        // Entry 3 goes before the run starts, so entry 4 moves up to index 3 and the removed task
        // never logs. Two ticks then write 2 * 9999 rows under the header, 19999 in all, which the
        // log's capacity must have room for.
        clickLine(3);
        click("btnStopTask");
        click("btnname");
        tick(2);
        QCOMPARE(listLines().size(), 9999);
        QCOMPARE(listLines().at(3), QStringLiteral("Задача 4"));
        QCOMPARE(scheduler().log().rowCount(), 1 + 2 * 9999);
    }

    void intervalZeroOneNegativeAndBack()
    {
        addTask(QStringLiteral("A"), 1000000, 5);
        click("btnname");
        // An interval of 0 disarms the timer without ending the run: typing 1 arms it again with
        // no second click on btnname.
        typeInto("numInterval", QStringLiteral("0"));
        QVERIFY(!form_->ticker().armed());
        typeInto("numInterval", QStringLiteral("1"));
        QVERIFY(form_->ticker().armed());
        QTRY_VERIFY_WITH_TIMEOUT(scheduler().log().rowCount() > 20, 5000);
        // -1 arrives as the unsigned value 4294967295 ms, about 49 days, so no tick falls due
        // during the 50 ms wait and the row count must stand still.
        typeInto("numInterval", QStringLiteral("-1"));
        QCOMPARE(scheduler().interval(), 0xFFFFFFFFu);
        const int rows = scheduler().log().rowCount();
        QTest::qWait(50);
        QCOMPARE(scheduler().log().rowCount(), rows);
        typeInto("numInterval", QStringLiteral("1000"));
        QCOMPARE(scheduler().interval(), 1000u);
        QVERIFY(form_->ticker().armed());
    }

    // The log fills while the timer runs: the message comes once, every row
    // stays readable, and the program goes on working; starting again gives
    // the message again and adds no row.
    void fullLogThroughTheWindow()
    {
        for (int i = 0; i < 10; ++i)
            addTask(QStringLiteral("T%1").arg(i), 1000000, 5);
        // Ten tasks add ten rows a tick, so the 100 free rows last ten ticks and the final one
        // belongs to T9.
        fillLogTo(TStatusLog::capacity - 100);
        typeInto("numInterval", QStringLiteral("1"));
        click("btnname");
        QTRY_COMPARE_WITH_TIMEOUT(errors_.size(), 1u, 5000);
        const QString fullLog = withFullStop(QString::fromStdString(TStatusLog::fullMessage()));
        QCOMPARE(errors_.size(), 1u);
        QCOMPARE(errors_[0].text, fullLog);
        QCOMPARE(scheduler().log().rowCount(), TStatusLog::capacity);
        QVERIFY(!form_->ticker().enabled());
        auto* grid = control<TStringGrid>("StringGrid1");
        QCOMPARE(grid->rowCount(), TStatusLog::capacity);
        // isNull, unlike isEmpty, lets a blank cell pass; only a cell with no string at all fails.
        for (int row = 0; row < TStatusLog::capacity; ++row)
            QVERIFY(!grid->cellText(3, row).isNull());
        QCOMPARE(grid->cellText(0, TStatusLog::capacity - 1), QStringLiteral("T9"));

        // Renaming and removing must still work once the log is full; taking out the second task
        // leaves nine.
        clickLine(0);
        typeInto("txtNameEdit", QStringLiteral("renamed"));
        click("btnSave");
        clickLine(1);
        click("btnStopTask");
        QCOMPARE(listLines().size(), 9);
        click("btnname");
        QTRY_COMPARE_WITH_TIMEOUT(errors_.size(), 2u, 5000);
        QCOMPARE(errors_.size(), 2u);
        QCOMPARE(errors_[1].text, fullLog);
        QCOMPARE(scheduler().log().rowCount(), TStatusLog::capacity);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included below it.
QTEST_MAIN(TFormInputTest)
#include "form_input_test.moc"
