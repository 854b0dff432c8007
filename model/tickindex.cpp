/*
 * Keeps ticks as runs that wrote equally many rows back to back, and searches the runs by
 * bisection for a tick's rows or a row's tick. A run stores no length: it ends where the next
 * begins, or at the tick count if last. Call reserveNext() before each append(), whose noexcept
 * turns a failed allocation into termination.
 */
#include "tickindex.h"

#include <algorithm>
#include <stdexcept>

// By half again: reserving one more each time would copy every run at
// every new run.
void TTickIndex::reserveNext()
{
    if (runs_.size() == runs_.capacity())
        runs_.reserve(runs_.size() + runs_.size() / 2 + 8);
}

void TTickIndex::append(int firstRow, int rows) noexcept
{
    const bool continuesRun = !runs_.empty() && runs_.back().rowsPerTick == rows
        && runs_.back().firstRow + lengthOf(runs_.back()) * rows == firstRow;
    // Counted only after the check above, which measures the last run by ticks_.
    ++ticks_;
    if (!continuesRun)
        runs_.push_back({ticks_, firstRow, rows});
}

int TTickIndex::lengthOf(const TRun& run) const
{
    const bool last = &run == &runs_.back();
    return (last ? ticks_ + 1 : (&run + 1)->firstTick) - run.firstTick;
}

const TTickIndex::TRun& TTickIndex::runOf(int tick) const
{
    if (tick < 1 || tick > ticks_)
        throw std::out_of_range("tick outside the run");
    const auto after
        = std::upper_bound(runs_.begin(), runs_.end(), tick, [](int t, const TRun& run) { return t < run.firstTick; });
    return *(after - 1);
}

int TTickIndex::firstRowOfTick(int tick) const
{
    const TRun& run = runOf(tick);
    return run.firstRow + (tick - run.firstTick) * run.rowsPerTick;
}

int TTickIndex::rowsOfTick(int tick) const
{
    return runOf(tick).rowsPerTick;
}

void TTickIndex::truncate(int ticks)
{
    if (ticks < 0 || ticks > ticks_)
        throw std::out_of_range("tick outside the run");
    while (!runs_.empty() && runs_.back().firstTick > ticks)
        runs_.pop_back();
    // A run cut midway needs no edit, as its length follows ticks_.
    ticks_ = ticks;
}

int TTickIndex::tickOfRow(int row) const
{
    const auto after
        = std::upper_bound(runs_.begin(), runs_.end(), row, [](int r, const TRun& run) { return r < run.firstRow; });
    if (row <= 0 || after == runs_.begin())
        return 0;
    const TRun& run = *(after - 1);
    // With firstTick 4, firstRow 10 and 3 rows a tick, row 14 gives 4 / 3 + 1 = 2, so tick 5; rows
    // past the end get the run's last tick.
    const int ticksInRun
        = run.rowsPerTick == 0 ? lengthOf(run) : std::min(lengthOf(run), (row - run.firstRow) / run.rowsPerTick + 1);
    return run.firstTick - 1 + ticksInRun;
}
