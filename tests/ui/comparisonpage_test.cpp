#include "analysiswindow.h"
#include "comparisonmodel.h"
#include "comparisonpage.h"
#include "comparisontimelinemodel.h"
#include "formfixture.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

// "Сравнение" in the analysis window, beside the real main window, against
// the replay tool run on the window's own journal.
class TComparisonPageTest : public TFormFixture {
    Q_OBJECT
private slots:
    void theTableIsTheReplayToolsComparisonOfTheJournal()
    {
        makeRun();
        TComparisonPage& page = openPage();
        QCOMPARE(tableOf(page.model()), replayed({QStringLiteral("--compare"), QStringLiteral("-")}));
        // Live: more of the run, and the table follows.
        clickLine(0);
        click("chkBlock");
        click("btnSave");
        tick(6);
        form_->analysisWindow()->refresh();
        QCOMPARE(tableOf(page.model()), replayed({QStringLiteral("--compare"), QStringLiteral("-")}));
    }

    void choosingARowPutsItsTimelineUnderTheRulesLaneForLane_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("policy");
        QTest::newRow("fifo") << 1 << QStringLiteral("fifo");
        QTest::newRow("round robin") << 4 << QStringLiteral("rr");
        QTest::newRow("aging") << 7 << QStringLiteral("aging");
    }
    void choosingARowPutsItsTimelineUnderTheRulesLaneForLane()
    {
        QFETCH(int, row);
        QFETCH(QString, policy);
        makeRun();
        TComparisonPage& page = openPage();
        page.table().selectRow(row);
        const TComparisonTimelineModel& timeline = page.timelineModel();
        const QStringList ruleLog = replayed({QStringLiteral("--log"), QStringLiteral("-")});
        const QStringList policyLog
            = replayed({QStringLiteral("--policy"), policy, QStringLiteral("--log"), QStringLiteral("-")});
        const int lanes = static_cast<int>(form_->statistics().records().size());
        QCOMPARE(timeline.rowCount(), 2 * lanes);
        QCOMPARE(timeline.columnCount(), form_->statistics().ticks());
        for (int lane = 0; lane < lanes; ++lane) {
            const QString name = QString::fromStdString(form_->statistics().records()[lane].task->name);
            QCOMPARE(timeline.headerData(2 * lane + 1, Qt::Vertical).toString(), name + QStringLiteral(" — ") + policy);
            QCOMPARE(statusesOf(timeline, 2 * lane), statusesInLog(ruleLog, name, timeline.columnCount()));
            QCOMPARE(statusesOf(timeline, 2 * lane + 1), statusesInLog(policyLog, name, timeline.columnCount()));
        }
        page.table().selectRow(0);
        QCOMPARE(timeline.rowCount(), lanes);
    }

    void modelsStayConsistentAsTheRunGrows()
    {
        TComparisonPage& page = openPage();
        QAbstractItemModelTester table(&page.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester timeline(
            &page.timelineModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        page.table().selectRow(4);
        addTask(QStringLiteral("A"), 3, 10);
        click("btnname");
        for (int i = 0; i < 4; ++i) {
            tick();
            addTask(QStringLiteral("N") + QString::number(i), 2, 5);
            form_->analysisWindow()->refresh();
        }
        QCOMPARE(page.timelineModel().columnCount(), 4);
        QCOMPARE(page.timelineModel().rowCount(), 2 * 5);
    }

    void aScreenReaderReadsATableWithItsHeaders()
    {
        makeRun();
        TComparisonPage& page = openPage();
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&page.table());
        QVERIFY(table && table->tableInterface());
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Сравнение алгоритмов"));
        QAccessibleTableInterface* cells = table->tableInterface();
        const QStringList compared = replayed({QStringLiteral("--compare"), QStringLiteral("-")});
        QVERIFY(!compared.isEmpty());
        QCOMPARE(cells->rowCount(), compared.size() - 1);
        const QStringList header = compared.first().split(QLatin1Char('\t'));
        QCOMPARE(cells->columnCount(), header.size());
        for (int column = 0; column < header.size(); ++column) {
            QAccessibleInterface* cell = cells->cellAt(0, column);
            QVERIFY(cell && cell->tableCellInterface());
            const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
            // Qt hands out header cells it does not keep; the cache then owns them, as it would for a
            // screen reader's bridge, and frees them with the view.
            for (QAccessibleInterface* header : headers)
                QAccessible::registerAccessibleInterface(header);
            QCOMPARE(headers.size(), 1);
            QCOMPARE(headers.first()->text(QAccessible::Name), header[column]);
        }
        QCOMPARE(cells->cellAt(4, 0)->text(QAccessible::Name), QStringLiteral("rr"));
    }

    void undoingTheRunPutsThePageBack()
    {
        makeRun();
        TComparisonPage& page = openPage();
        const QStringList before = tableOf(page.model());
        tick(3);
        click("btnStop");
        form_->analysisWindow()->refresh();
        QVERIFY(tableOf(page.model()) != before);
        // A stop is no step to undo: three undos take back the three ticks.
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(form_->statistics().ticks(), 9);
        form_->analysisWindow()->refresh();
        QCOMPARE(tableOf(page.model()), before);
    }

    // Under mlfq with slices of 1 every task moves down within the run: its
    // running cells show its level, against the replay tool's reasons.
    void theMlfqRowShowsEachRunningTasksLevel()
    {
        makeRun();
        TComparisonPage& page = openPage();
        page.quantaLine().setText(QStringLiteral("1"));
        QVERIFY(page.applyMlfqSettings());
        page.table().selectRow(mlfqRow(page));
        QVERIFY(page.levelLegend().isVisibleTo(&page));
        const QStringList arguments {
            QStringLiteral("--policy"), QStringLiteral("mlfq"), QStringLiteral("--quantum"), QStringLiteral("1")};
        const QStringList log = replayed(arguments + QStringList {QStringLiteral("--log"), QStringLiteral("-")});
        const QStringList why = replayed(arguments + QStringList {QStringLiteral("--why"), QStringLiteral("-")});
        QVERIFY(!log.isEmpty() && !why.isEmpty());
        const TComparisonTimelineModel& timeline = page.timelineModel();
        QSet<QString> levelsSeen;
        for (const QString& line : log.mid(1)) {
            const QStringList cells = line.split(QLatin1Char('\t'));
            if (cells.value(3) != QStringLiteral("Выполняется"))
                continue;
            const int tick = cells.value(0).toInt();
            const QString level = levelInWhy(why, tick);
            const int row = 2 * laneNamed(cells.value(1)) + 1;
            QCOMPARE(timeline.index(row, tick - 1).data().toString(), level);
            QVERIFY2(timeline.index(row, tick - 1)
                         .data(Qt::AccessibleTextRole)
                         .toString()
                         .endsWith(QStringLiteral(", уровень ") + level),
                qPrintable(timeline.index(row, tick - 1).data(Qt::AccessibleTextRole).toString()));
            levelsSeen.insert(level);
        }
        QVERIFY(levelsSeen.size() >= 2);
        page.table().selectRow(1);
        QVERIFY(!page.levelLegend().isVisibleTo(&page));
    }

    // New settings: the mlfq row is the replay tool's with those options,
    // and stays so as the run goes on; settings that cannot be used change
    // nothing and say why.
    void theMlfqSettingsAreFollowed()
    {
        makeRun();
        TComparisonPage& page = openPage();
        page.levelsBox().setValue(2);
        page.quantaLine().setText(QStringLiteral("1,2"));
        page.allotmentsLine().setText(QStringLiteral("2"));
        page.boostBox().setValue(5);
        QVERIFY(page.applyMlfqSettings());
        const QStringList options {QStringLiteral("--compare"), QStringLiteral("-"), QStringLiteral("--levels"),
            QStringLiteral("2"), QStringLiteral("--quantum"), QStringLiteral("1,2"), QStringLiteral("--allotment"),
            QStringLiteral("2"), QStringLiteral("--boost"), QStringLiteral("5")};
        QCOMPARE(tableOf(page.model()), replayed(options));
        tick(5);
        form_->analysisWindow()->refresh();
        QCOMPARE(tableOf(page.model()), replayed(options));
        const QStringList before = tableOf(page.model());
        page.quantaLine().setText(QStringLiteral("1,2,3"));
        QVERIFY(!page.applyMlfqSettings());
        QVERIFY2(page.settingsMessage().text().startsWith(QStringLiteral("--quantum: ")),
            qPrintable(page.settingsMessage().text()));
        QCOMPARE(tableOf(page.model()), before);
    }

private:
    static int mlfqRow(TComparisonPage& page)
    {
        for (int row = 0; row < page.model().rowCount(); ++row) {
            if (page.model().index(row, 0).data().toString() == QStringLiteral("mlfq"))
                return row;
        }
        return -1;
    }
    int laneNamed(const QString& name) const
    {
        const auto& records = form_->statistics().records();
        for (std::size_t lane = 0; lane < records.size(); ++lane) {
            if (QString::fromStdString(records[lane].task->name) == name)
                return static_cast<int>(lane);
        }
        return -1;
    }
    // The level the replay tool's reasons give for the run going on in `tick`.
    static QString levelInWhy(const QStringList& why, int tick)
    {
        QString level;
        for (const QString& line : why.mid(1)) {
            const QStringList cells = line.split(QLatin1Char('\t'));
            if (cells.value(0).toInt() > tick)
                break;
            const QString reason = cells.value(2);
            if (reason.startsWith(QStringLiteral("уровень ")))
                level = reason.section(QLatin1Char(' '), 1, 1);
        }
        return level;
    }

    // Arrivals, an interrupt, a block and a priority edit, with the window's controls.
    void makeRun()
    {
        addTask(QStringLiteral("A"), 4, 10);
        addTask(QStringLiteral("B"), 2, 20);
        addTask(QStringLiteral("C"), 5, 10);
        click("btnname");
        tick(2);
        click("btnPauseTask");
        tick(3);
        addTask(QStringLiteral("D"), 1, 30);
        clickLine(1);
        typeInto("numPriorityEdit", QStringLiteral("40"));
        click("btnSave");
        tick(4);
    }

    TComparisonPage& openPage()
    {
        form_->showAnalysis();
        TAnalysisWindow* window = form_->analysisWindow();
        window->refresh();
        TComparisonPage* page = window->comparisonPage();
        [&] { QVERIFY(page); }();
        window->tabs().setCurrentWidget(page);
        return *page;
    }

    static QStringList tableOf(const TComparisonModel& model)
    {
        QStringList header;
        for (int column = 0; column < model.columnCount(); ++column)
            header.append(model.headerData(column, Qt::Horizontal).toString());
        QStringList lines {header.join(QLatin1Char('\t'))};
        for (int row = 0; row < model.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model.columnCount(); ++column)
                cells.append(model.index(row, column).data().toString());
            lines.append(cells.join(QLatin1Char('\t')));
        }
        return lines;
    }

    // The lines scheduler-replay writes for the window's journal.
    QStringList replayed(const QStringList& arguments)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.scenario"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(QByteArray::fromStdString(form_->journal().text()));
        file.close();
        QProcess tool;
        tool.start(QStringLiteral(REPLAY_TOOL), QStringList {path} + arguments);
        if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
            qWarning().noquote() << "scheduler-replay failed:" << tool.exitCode()
                                 << QString::fromUtf8(tool.readAllStandardError());
            return {};
        }
        QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // The first letter of the task's status in each tick, "." where it is not listed.
    static QString statusesOf(const TComparisonTimelineModel& model, int row)
    {
        QString letters;
        for (int column = 0; column < model.columnCount(); ++column) {
            const QString letter = model.index(row, column).data().toString();
            letters += letter.isEmpty() ? QStringLiteral(".") : letter;
        }
        return letters;
    }
    static QString statusesInLog(const QStringList& log, const QString& name, int ticks)
    {
        QString letters(ticks, QLatin1Char('.'));
        for (const QString& line : log.mid(1)) {
            const QStringList cells = line.split(QLatin1Char('\t'));
            if (cells.value(1) == name)
                letters[cells.value(0).toInt() - 1] = cells.value(3).at(0);
        }
        return letters;
    }
};

QTEST_MAIN(TComparisonPageTest)
#include "comparisonpage_test.moc"
