#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QTabWidget;
class TLogTableModel;
class TLogView;
class TRunIndex;
class TStatusLog;
class TTimelineView;

// "Диаграмма и статистика": a second window beside the main one that
// follows the run: the timeline above, the readable log and the per-task
// statistics below, and a line describing the timeline's cell under the
// cursor. It refreshes at most once per screen frame, however often the
// run ticks, and not at all while hidden.
class TAnalysisWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int refreshPeriodMs = 16;

    TAnalysisWindow(const TStatusLog& log, const TRunIndex& index, QWidget* parent = nullptr);
    ~TAnalysisWindow() override;

    // Asks for a refresh at the next frame; cheap enough to call per tick.
    void scheduleRefresh();
    // Shows the run as it is now.
    void refresh();
    // Opens the window, or brings it to the front.
    void showAndRaise();

    TTimelineView& timeline() { return *timeline_; }
    TLogView& logView() { return *logView_; }
    QTabWidget& tabs() { return *tabs_; }
    QLabel& cellLine() { return *cellLine_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createViews();
    void selectRowsOfTicks(int firstTick, int lastTick);

    const TStatusLog& log_;
    const TRunIndex& index_;
    TLogTableModel* logModel_ = nullptr;
    TTimelineView* timeline_ = nullptr;
    TLogView* logView_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLabel* cellLine_ = nullptr;
    QTimer refreshTimer_;
};
