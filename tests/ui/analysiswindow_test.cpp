#include "analysiswindow.h"
#include "formfixture.h"
#include "logtablemodel.h"
#include "logview.h"
#include "statisticsmodel.h"
#include "statuscolours.h"
#include "taskstatistics.h"
#include "timelineview.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

// "Диаграмма и статистика" beside the real main window, following a run
// made with the window's own controls.
class TAnalysisWindowTest : public TFormFixture {
    Q_OBJECT
private slots:
    void controlTOpensTheWindowOrBringsItToTheFront()
    {
        QVERIFY(!form_->analysisWindow());
        QTest::keyClick(form_.get(), Qt::Key_T, Qt::ControlModifier);
        TAnalysisWindow* window = form_->analysisWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Диаграмма и статистика"));
        QVERIFY(window->isWindow());
        QVERIFY(!window->isModal());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QTest::keyClick(form_.get(), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(form_->analysisWindow(), window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->close();
        QVERIFY(!window->isVisible());
        form_->analysisAction()->trigger();
        QVERIFY(window->isVisible());
    }

    void theEntryForTheContextMenus()
    {
        QAction* action = form_->analysisAction();
        QCOMPARE(action->text(), QStringLiteral("Диаграмма и статистика"));
        QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    }

    void theMainWindowKeepsItsSizeAndFocus()
    {
        const QSize size = form_->size();
        form_->showAnalysis();
        QCOMPARE(form_->size(), size);
        QCOMPARE(form_->isWindow(), true);
        addTask(QStringLiteral("A"), 3, 10);
        QCOMPARE(listLines(), QStringList {QStringLiteral("A")});
    }

    void theStatisticsTableIsTheModelsStatistics()
    {
        addTask(QStringLiteral("A"), 3, 10);
        addTask(QStringLiteral("B"), 2, 20);
        addTask(QStringLiteral("C"), 5, 1);
        click("btnname");
        tick(4);
        clickLine(1);
        click("chkBlock");
        click("btnSave");
        tick(5);
        TAnalysisWindow& window = openWindow();
        const TStatisticsModel& model = window.statisticsModel();
        const auto& records = form_->statistics().records();
        QCOMPARE(model.rowCount(), static_cast<int>(records.size()) + 1);
        for (std::size_t row = 0; row < records.size(); ++row) {
            const TTaskRecord& record = records[row];
            const QStringList expected {QString::fromStdString(record.task->name), QString::number(record.addedAtTick),
                figure(record.firstChosenAtTick), figure(record.leftAtTick), QString::number(record.readyTicks),
                QString::number(record.waitingTicks), QString::number(record.runningTicks),
                QString::number(record.cuts), QString::number(record.longestReadyRun),
                sinceAdded(record, record.firstChosenAtTick), sinceAdded(record, record.leftAtTick)};
            for (int column = 0; column < model.columnCount(); ++column)
                QCOMPARE(model.index(static_cast<int>(row), column).data().toString(), expected[column]);
        }
        QCOMPARE(model.index(3, 0).data().toString(), QStringLiteral("Среднее"));
        double ready = 0;
        for (const TTaskRecord& record : records)
            ready += record.readyTicks;
        QCOMPARE(model.index(3, TStatisticsModel::readyColumn).data().toString(),
            QString::number(ready / static_cast<double>(records.size()), 'f', 1));
        QVERIFY(model.index(3, TStatisticsModel::waitingColumn).data().toString() != QString());
    }

    void theStatisticsFollowEveryTick()
    {
        addTask(QStringLiteral("A"), 100, 10);
        click("btnname");
        TAnalysisWindow& window = openWindow();
        QAbstractItemModelTester tester(
            &window.statisticsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex running = window.statisticsModel().index(0, TStatisticsModel::runningColumn);
        for (int ticks = 1; ticks <= 3; ++ticks) {
            tick();
            QTRY_COMPARE(running.data().toString(), QString::number(ticks));
        }
        addTask(QStringLiteral("B"), 100, 1);
        tick();
        QTRY_COMPARE(window.statisticsModel().rowCount(), 3);
    }

    void aStatisticsRowIsHeadedByItsTasksName()
    {
        addTask(QStringLiteral("Альфа"), 3, 10);
        addTask(QStringLiteral("Бета"), 2, 20);
        TAnalysisWindow& window = openWindow();
        QTRY_COMPARE(window.statisticsModel().rowCount(), 3);
        QAccessibleTableInterface* table
            = QAccessible::queryAccessibleInterface(&window.statisticsView())->tableInterface();
        QVERIFY(table);
        // Qt makes a row's header cell anew whenever it is asked for and never
        // deletes it; its description is what that cell shows.
        QCOMPARE(table->rowDescription(0), QStringLiteral("Альфа"));
        QCOMPARE(table->rowDescription(1), QStringLiteral("Бета"));
    }

    void theLogViewHasEveryRowAndShowsTheNewestWhileTicksRun()
    {
        for (const char* name : {"A", "B", "C", "D"})
            addTask(QString::fromUtf8(name), 1000, 10);
        click("btnname");
        TAnalysisWindow& window = openWindow();
        TLogView& log = window.logView();
        for (int batch = 0; batch < 10; ++batch) {
            tick(25);
            QTRY_COMPARE(log.rowCount(), scheduler().log().rowCount() - 1);
            const QRect newest = log.cellRect(log.rowCount() - 1, 0);
            QVERIFY(newest.isValid() && log.viewport()->rect().contains(newest));
        }
    }

    // However many ticks arrive before the next frame, the views take them
    // up in one refresh; a hidden window takes up none.
    void ticksAreShownOncePerFrame()
    {
        addTask(QStringLiteral("A"), 1000, 10);
        click("btnname");
        TAnalysisWindow& window = openWindow();
        int insertions = 0;
        connect(&window.logView().model(), &QAbstractItemModel::rowsInserted, this, [&] { ++insertions; });
        tick(100);
        QVERIFY(window.refreshPending());
        QCOMPARE(window.timeline().ticks(), 0);
        QTRY_COMPARE(window.timeline().ticks(), 100);
        QCOMPARE(insertions, 1);
        window.close();
        tick(10);
        QVERIFY(!window.refreshPending());
        window.showAndRaise();
        QCOMPARE(window.timeline().ticks(), 110);
    }

    void choosingACellSelectsThatTicksRowsInTheLog()
    {
        addTask(QStringLiteral("A"), 3, 10);
        addTask(QStringLiteral("B"), 2, 20);
        click("btnname");
        tick(7);
        TAnalysisWindow& window = openWindow();
        window.tabs().setCurrentWidget(&window.statisticsView());
        TTimelineView& timeline = window.timeline();
        timeline.setFocus();
        timeline.moveCursor(0, 1);
        QCOMPARE(window.cellLine().text(), QStringLiteral("такт 2, A, Готов, ") + gridTime(3));
        QTest::keyClick(&timeline, Qt::Key_Return);
        QCOMPARE(window.tabs().currentWidget(), &window.logView());
        const TLogView& log = window.logView();
        const auto [first, last] = log.selection();
        QCOMPARE(last - first + 1, 2);
        for (int row = first; row <= last; ++row)
            QCOMPARE(log.model().text(row, TLogTableModel::tickColumn), QStringLiteral("2"));
        QCOMPARE(log.model().text(first, TLogTableModel::nameColumn), QStringLiteral("A"));
        QVERIFY(log.cellRect(first, 0).isValid());
    }

    // A scenario opened from a file takes the place of the run the window
    // showed, and its timeline has the colours of its rows' status words.
    void aScenarioOpenedFromAFileIsShownInPlaceOfTheRun_data()
    {
        QTest::addColumn<int>("lane");
        QTest::addColumn<int>("tick");
        QTest::addColumn<QString>("word");
        QTest::newRow("B runs first") << 1 << 1 << QStringLiteral("Выполняется");
        QTest::newRow("A is ready meanwhile") << 0 << 3 << QStringLiteral("Готов");
        QTest::newRow("B has left") << 1 << 4 << QString();
        QTest::newRow("C blocked") << 2 << 5 << QStringLiteral("Ожидает");
        QTest::newRow("A runs") << 0 << 7 << QStringLiteral("Выполняется");
    }
    void aScenarioOpenedFromAFileIsShownInPlaceOfTheRun()
    {
        QFETCH(int, lane);
        QFETCH(int, tick);
        QFETCH(QString, word);
        for (int task = 0; task < 30; ++task)
            addTask(QStringLiteral("прежняя %1").arg(task), 100, 1);
        click("btnname");
        this->tick(20);
        TAnalysisWindow& window = openWindow();
        QTRY_COMPARE(window.timeline().ticks(), 20);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ab.scenario"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("add A 3 10\nadd B 2 20\nadd C 5 1\nedit 2 blocked=yes\nstart\ntick 7\n");
        file.close();
        QVERIFY(openScenario(path));
        QTRY_COMPARE(window.timeline().ticks(), 7);
        QCOMPARE(window.timeline().lanes(), 3);
        QCOMPARE(window.logView().rowCount(), scheduler().log().rowCount() - 1);
        QCOMPARE(window.statisticsModel().rowCount(), 4);

        const std::string logged = wordLogged(lane, tick);
        QCOMPARE(QString::fromStdString(logged), word);
        TTimelineView& timeline = window.timeline();
        timeline.horizontalScrollBar()->setValue(0);
        const QRect cell = timeline.cellRect(lane, timeline.bandOfTick(tick));
        QVERIFY(cell.isValid());
        const QColor painted = timeline.viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(1, 3));
        if (word.isEmpty())
            QCOMPARE(painted, timeline.palette().color(QPalette::Base));
        else
            QCOMPARE(painted, colourOfWord(logged));
    }

    void goingBackToAnEarlierTickShowsTheRunAsItWasThen()
    {
        addTask(QStringLiteral("A"), 5, 10);
        addTask(QStringLiteral("B"), 5, 5);
        click("btnname");
        tick(10);
        TAnalysisWindow& window = openWindow();
        QTRY_COMPARE(window.timeline().ticks(), 10);
        form_->dispatch([this] { form_->returnToTick(4); });
        QTRY_COMPARE(window.timeline().ticks(), 4);
        QCOMPARE(window.logView().rowCount(), scheduler().log().rowCount() - 1);
        QCOMPARE(window.logView().rowCount(), 8);
        QCOMPARE(
            window.statisticsModel().index(0, TStatisticsModel::runningColumn).data().toString(), QStringLiteral("4"));
    }

private:
    std::string wordLogged(int lane, int tick) const
    {
        const TTaskStatistics& statistics = form_->statistics();
        const int first = statistics.firstRowOfTick(tick);
        for (int row = first; row < first + statistics.rowsOfTick(tick); ++row) {
            if (statistics.laneOfRow(row) == lane)
                return scheduler().log().cell(2, row);
        }
        return {};
    }

    static QColor colourOfWord(const std::string& word)
    {
        for (const TTaskStatus status : {TTaskStatus::running, TTaskStatus::waiting, TTaskStatus::ready}) {
            if (word == statusWord(status))
                return statusColours(status, QGuiApplication::palette().color(QPalette::Base)).fill;
        }
        return {};
    }

    TAnalysisWindow& openWindow()
    {
        form_->showAnalysis();
        TAnalysisWindow* window = form_->analysisWindow();
        if (!QTest::qWaitForWindowExposed(window))
            qFatal("the analysis window did not show");
        return *window;
    }

    static QString figure(const std::optional<int>& tick) { return tick ? QString::number(*tick) : QString(); }
    // The ticks from being added to `tick`, neither end counted: response or turnaround.
    static QString sinceAdded(const TTaskRecord& record, const std::optional<int>& tick)
    {
        return tick ? QString::number(*tick - record.addedAtTick - 1) : QString();
    }

    QString gridTime(int row) const { return QString::fromStdString(scheduler().log().cell(3, row)); }
};

QTEST_MAIN(TAnalysisWindowTest)
#include "analysiswindow_test.moc"
