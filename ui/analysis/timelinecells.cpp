#include "timelinecells.h"

#include "taskstatistics.h"

#include <algorithm>
#include <ranges>

TTimelineCells::TTimelineCells(const TStatusLog& log, const TTaskStatistics& statistics)
    : log_(log), statistics_(statistics)
{
}

std::pair<int, int> TTimelineCells::rowsOfTick(int tick) const
{
    if (tick < 1 || tick > statistics_.ticks())
        return {0, 0};
    const int first = statistics_.firstRowOfTick(tick);
    return {first, first + statistics_.rowsOfTick(tick)};
}

// Most ticks start at or after the first lane asked for: the first row
// tells, with one lookup in place of a bisection's several.
int TTimelineCells::firstRowOfLane(int lane, int first, int end) const
{
    if (first == end || statistics_.laneOfRow(first) >= lane)
        return first;
    const auto rows = std::views::iota(first, end);
    return *std::ranges::partition_point(rows, [&](int row) { return statistics_.laneOfRow(row) < lane; });
}

void TTimelineCells::band(int firstTick, int lastTick, int firstLane, std::span<TTimelineCell> cells) const
{
    const int lanes = static_cast<int>(cells.size());
    counts_.assign(cells.size(), {});
    std::ranges::fill(cells, TTimelineCell {});
    for (int tick = std::max(1, firstTick); tick <= std::min(lastTick, statistics_.ticks()); ++tick) {
        const auto [first, end] = rowsOfTick(tick);
        for (int row = firstRowOfLane(firstLane, first, end); row < end; ++row) {
            const int lane = statistics_.laneOfRow(row) - firstLane;
            if (lane >= lanes)
                break;
            const TTaskStatus status = log_.statusAt(row);
            ++counts_[static_cast<std::size_t>(lane)][static_cast<std::size_t>(status)];
            cells[static_cast<std::size_t>(lane)] = {true, status, row};
        }
    }
    for (std::size_t lane = 0; lane < cells.size(); ++lane) {
        const auto& counts = counts_[lane];
        TTaskStatus& commonest = cells[lane].status;
        for (std::size_t s = 0; s < counts.size(); ++s) {
            if (counts[s] > counts[static_cast<std::size_t>(commonest)])
                commonest = static_cast<TTaskStatus>(s);
        }
    }
}

TTimelineCell TTimelineCells::cell(int lane, int firstTick, int lastTick) const
{
    TTimelineCell one;
    band(firstTick, lastTick, lane, std::span(&one, 1));
    return one;
}
