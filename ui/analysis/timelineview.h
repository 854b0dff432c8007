#pragma once

#include "textpixmaps.h"
#include "timelinecells.h"

#include "eventthrottle.h"
#include "paintedview.h"

#include <memory>
#include <string>

#include <vector>

class TQuietScrolling;
class TTaskStatistics;
class TStatusLog;

// The run as a timeline: one lane per task in the order added, one cell
// per tick (or per band of ticks, zoomed out) coloured by the task's
// status, a tick with nothing listed left empty, and a marker after the
// newest tick. Only the cells in view are read from the log and painted.
// A keyboard cursor (or the pointer) on a cell describes it; Enter, Space
// or a click chooses its ticks. Ctrl+wheel, Ctrl++ and Ctrl+- zoom.
class TTimelineView : public TPaintedView {
    Q_OBJECT
public:
    struct TZoom {
        int cellWidth;
        int ticksPerBand;
    };
    static constexpr int laneHeight = 20;
    static constexpr int axisHeight = 22;
    static constexpr int defaultZoomLevel = 2;
    // Cells at least this wide carry the status's letter as well.
    static constexpr int letteredWidth = 12;
    static constexpr int announcementPeriodMs = 500;

    // `clock` times the announcements of the newest tick (a test sets its own).
    TTimelineView(const TStatusLog& log, const TTaskStatistics& statistics, QWidget* parent = nullptr,
        TEventThrottle::Clock clock = TEventThrottle::steadyClock());
    ~TTimelineView() override;

    // Takes up the ticks and lanes the run gained; keeps the newest tick
    // in view when it was in view.
    void refresh();
    // Starts again from the run as it is now, after it was replaced.
    void startOver();

    int zoomLevel() const { return zoomLevel_; }
    TZoom zoom() const;
    void setZoomLevel(int level);
    void zoomBy(int steps);
    static int zoomLevels();
    static TZoom zoomOf(int level);

    int lanes() const { return lanes_; }
    int ticks() const { return ticks_; }
    int bands() const;
    int firstVisibleBand() const;
    int firstVisibleLane() const;
    bool followsNewest() const;
    // The tick on which the last listed task left the list, once every task
    // has left it; 0 while one is listed or none was added. Ticks after it
    // are empty: the view then stays on it and says so, until a task is added.
    int finishedAtTick() const { return finishedAtTick_; }
    // "Все задачи завершены на такте N", or empty.
    QString finishedText() const;
    // The ticks of a band, first and last.
    std::pair<int, int> ticksOfBand(int band) const;
    int bandOfTick(int tick) const;
    // Geometry of a cell in viewport coordinates; empty when not in view.
    QRect cellRect(int lane, int band) const;
    TTimelineCell cellAt(int lane, int band) const;
    // The cell under a point of the viewport: {band, lane}, or {-1, -1}.
    QPoint cellUnder(QPoint pos) const;
    // "tick, task, status, time" of a cell, as read to the user.
    QString describe(int lane, int band) const;
    QString laneName(int lane) const;

    int cursorLane() const { return cursorLane_; }
    int cursorBand() const { return cursorBand_; }
    void moveCursor(int lane, int band);

signals:
    // The cell under the cursor or the pointer, described.
    void cellDescribed(const QString& description);
    // The user chose the ticks of a cell.
    void ticksChosen(int firstTick, int lastTick);
    void cursorMoved(int lane, int band);

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    TTip tipAt(QPoint pos) const override;
    void updateScrollBars() override;

private:
    int visibleBands() const;
    int visibleLanes() const;
    int bandLeft(int band) const;
    void updateLabelWidth(int fromLane);
    void zoomAround(int level, int tick, int x);
    void chooseCursorCell();
    void announceNewestTick(int bandsBefore);
    void paintArea(QPainter& painter, const QRect& area);
    void paintAxis(QPainter& painter, const QRect& area, int firstBand, int lastBand);
    void paintLabels(QPainter& painter, int firstLane, int lastLane);
    void paintBand(QPainter& painter, int band, int firstLane, std::span<TTimelineCell> cells);
    void paintNewestMarker(QPainter& painter);
    void paintCursor(QPainter& painter);
    void paintFinished(QPainter& painter, const QRect& area);
    QRect labelRect(int lane) const;
    void updateRenamedLabels();
    // What a refresh changed in view, repainted alone when it is the new ticks.
    void updateNewTicks(int ticksBefore);
    int tickAllLeft() const;
    void follow(bool following);

    const TStatusLog& log_;
    const TTaskStatistics& statistics_;
    TTimelineCells cells_;
    int ticks_ = 0;
    int lanes_ = 0;
    int labelWidth_ = 0;
    int finishedAtTick_ = 0;
    bool followAfterFinish_ = false;
    int heldBand_ = 0; // where the view stopped at the end of the run
    int zoomLevel_ = defaultZoomLevel;
    int cursorLane_ = 0;
    int cursorBand_ = 0;
    mutable std::vector<TTimelineCell> bandCells_;
    // The letters and the labels in view (a label is about 14 KB).
    TTextPixmaps texts_ {512 * 1024};
    std::vector<std::string> shownNames_; // of the lanes, as their labels were last painted
    int widestAxisNumber_ = 0;
    TThrottledSender newestTickAnnouncer_;
    std::unique_ptr<TQuietScrolling> quietScrolling_;
};
