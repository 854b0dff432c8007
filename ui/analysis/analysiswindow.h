#pragma once

#include "session.h"

#include <functional>
#include <vector>

#include <QTimer>
#include <QWidget>

class QLabel;
class QTabWidget;
class QTableView;
class TComparison;
class TComparisonPage;
class TLogTableModel;
class TLogView;
class TStatisticsModel;
class TTaskStatistics;
class TTimelineView;

// "Диаграмма и статистика": a second window beside the main one that
// follows the run: the timeline above, the readable log and the per-task
// statistics below, and a line describing the timeline's cell under the
// cursor. It hears of every command and tick of the session, and refreshes
// at most once per screen frame however often the run ticks, and not at
// all while hidden.
class TAnalysisWindow : public QWidget, private TSessionObserver {
    Q_OBJECT
public:
    static constexpr int refreshPeriodMs = 16;

    // With `comparison`, a page "Сравнение" shows the run under every algorithm.
    // With `history` too, the page can replay the run under new settings.
    TAnalysisWindow(TSession& session, const TTaskStatistics& statistics, QWidget* parent = nullptr,
        TComparison* comparison = nullptr, std::function<std::vector<TCommand>()> history = {});
    ~TAnalysisWindow() override;

    // Shows the run as it is now.
    void refresh();
    // Moves the window beside `frame` (right of it, else below, else where
    // it covers the least of it), wholly onto the screen's available area,
    // for when the window system leaves placement to the program.
    void placeBeside(const QRect& frame);
    // Opens the window, or brings it to the front.
    void showAndRaise();
    bool refreshPending() const { return refreshTimer_.isActive(); }

    TTimelineView& timeline() { return *timeline_; }
    TLogView& logView() { return *logView_; }
    QTableView& statisticsView() { return *statisticsView_; }
    TStatisticsModel& statisticsModel() { return *statisticsModel_; }
    QTabWidget& tabs() { return *tabs_; }
    QLabel& cellLine() { return *cellLine_; }
    // Null without a comparison.
    TComparisonPage* comparisonPage() { return comparisonPage_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applied(const TSession& session, const TCommand& command) override;
    void failed(const TSession&, const TCommand&, std::string_view) override { }
    void sessionReset(const TSession& session) override;
    void createViews();
    QTableView* createStatisticsView();
    void selectRowsOfTicks(int firstTick, int lastTick);

    TSession& session_;
    const TTaskStatistics& statistics_;
    TLogTableModel* logModel_ = nullptr;
    TStatisticsModel* statisticsModel_ = nullptr;
    TTimelineView* timeline_ = nullptr;
    TLogView* logView_ = nullptr;
    QTableView* statisticsView_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLabel* cellLine_ = nullptr;
    QTimer refreshTimer_;
    TComparison* comparison_ = nullptr;
    std::function<std::vector<TCommand>()> history_;
    TComparisonPage* comparisonPage_ = nullptr;
};
