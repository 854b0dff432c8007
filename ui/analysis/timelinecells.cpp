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

void TTimelineCells::count(int first, int end, int firstLane, std::span<TTimelineCell> cells) const
{
    for (int row = first; row < end; ++row) {
        const auto lane = static_cast<std::size_t>(statistics_.laneOfRow(row) - firstLane);
        if (lane >= cells.size())
            continue;
        const TTaskStatus status = log_.statusAt(row);
        ++counts_[lane][static_cast<std::size_t>(status)];
        cells[lane] = {true, status, row};
    }
}

// A band's rows are one stretch of the log. When most of them are of
// lanes in view it is read whole; otherwise each tick's stretch is read
// from the first lane in view to the last.
void TTimelineCells::band(int firstTick, int lastTick, int firstLane, std::span<TTimelineCell> cells) const
{
    const int lanes = static_cast<int>(cells.size());
    counts_.assign(cells.size(), {});
    std::ranges::fill(cells, TTimelineCell {});
    firstTick = std::max(1, firstTick);
    lastTick = std::min(lastTick, statistics_.ticks());
    if (firstTick <= lastTick) {
        const int first = rowsOfTick(firstTick).first;
        const int end = rowsOfTick(lastTick).second;
        const long long inView = static_cast<long long>(lastTick - firstTick + 1) * lanes;
        if (end - first <= 4 * inView) {
            count(first, end, firstLane, cells);
        } else {
            for (int tick = firstTick; tick <= lastTick; ++tick) {
                const auto [tickFirst, tickEnd] = rowsOfTick(tick);
                const int from = firstRowOfLane(firstLane, tickFirst, tickEnd);
                count(from, std::min(tickEnd, firstRowOfLane(firstLane + lanes, from, tickEnd)), firstLane, cells);
            }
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
