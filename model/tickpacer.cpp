/*
 * Computes due ticks from the period's start, so late wakes cause no drift.
 */
#include "tickpacer.h"

#include <algorithm>

void TTickPacer::configure(bool enabled, std::uint32_t intervalMs, std::int64_t nowMs)
{
    const bool restart = (enabled && !enabled_) || intervalMs != interval_;
    enabled_ = enabled;
    interval_ = intervalMs;
    if (restart) {
        periodStart_ = nowMs;
        ticksTaken_ = 0;
        // Set back by the gap so that the first wake is not delayed.
        lastWake_ = nowMs - minWakeGapMs;
    }
}

int TTickPacer::takeDueTicks(std::int64_t nowMs)
{
    lastWake_ = nowMs;
    if (!enabled_ || interval_ == 0)
        return 0;
    const std::int64_t due = std::max<std::int64_t>(0, (nowMs - periodStart_) / interval_ - ticksTaken_);
    const std::int64_t taken = std::min<std::int64_t>(due, maxTicksPerWake);
    // Counts dropped ticks as taken too: at interval 10, 1055 ms makes 105 due, returns 100 and
    // records 105.
    ticksTaken_ += due;
    return static_cast<int>(taken);
}

std::optional<std::int64_t> TTickPacer::nextWake(std::int64_t nowMs) const
{
    if (!enabled_ || interval_ == 0)
        return std::nullopt;
    const std::int64_t nextTickAt = periodStart_ + (ticksTaken_ + 1) * interval_;
    const std::int64_t wakeAt = std::max(nextTickAt, lastWake_ + minWakeGapMs);
    return std::max<std::int64_t>(0, wakeAt - nowMs);
}
