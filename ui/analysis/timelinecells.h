#pragma once

#include "statuslog.h"

#include <array>
#include <span>
#include <utility>
#include <vector>

class TTaskStatistics;

// What one cell of the timeline shows: a task over a band of ticks.
struct TTimelineCell {
    bool listed = false; // the task was logged in some tick of the band
    TTaskStatus status = TTaskStatus::ready; // its commonest status there, the later one on a tie
    int lastRow = 0; // the last log row of the task in the band
};

// Reads the cells of the timeline from the log, a band at a time, for the
// lanes asked for only. A tick logs its tasks in list order, which is the
// order they were added in, so the lanes of a tick's rows rise and the
// first lane asked for is found by bisection.
class TTimelineCells {
public:
    TTimelineCells(const TStatusLog& log, const TTaskStatistics& statistics);

    // The log rows [first, end) of a tick.
    std::pair<int, int> rowsOfTick(int tick) const;
    // Fills `cells` with the lanes from `firstLane` on over ticks
    // `firstTick` to `lastTick`.
    void band(int firstTick, int lastTick, int firstLane, std::span<TTimelineCell> cells) const;
    TTimelineCell cell(int lane, int firstTick, int lastTick) const;

private:
    int firstRowOfLane(int lane, int first, int end) const;
    void count(int first, int end, int firstLane, std::span<TTimelineCell> cells) const;

    const TStatusLog& log_;
    const TTaskStatistics& statistics_;
    mutable std::vector<std::array<int, 3>> counts_;
};
