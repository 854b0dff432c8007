#pragma once

#include <cstdint>
#include <optional>

// Decides when ticks are due, from a monotonic clock in milliseconds: a
// tick every `interval` ms on average since the period started, however
// late the timer that asks. The caller wakes when nextWake() says, performs
// takeDueTicks() ticks and refreshes its display once.
class TTickPacer {
public:
    // A stall (a slow repaint, a busy machine) releases at most this many
    // overdue ticks at once; the rest are dropped.
    static constexpr int maxTicksPerWake = 100;
    // Short intervals are served in batches, waking at most this often.
    static constexpr std::int64_t minWakeGapMs = 16;

    // Enabling, or a different interval, restarts the period at `nowMs`;
    // anything else changes nothing.
    void configure(bool enabled, std::uint32_t intervalMs, std::int64_t nowMs);

    // The ticks due at `nowMs` that were not taken yet (bounded).
    int takeDueTicks(std::int64_t nowMs);

    // Milliseconds from `nowMs` until the caller should wake, or none when
    // no tick will ever be due (disabled, or interval 0).
    std::optional<std::int64_t> nextWake(std::int64_t nowMs) const;

    bool enabled() const { return enabled_; }
    std::uint32_t interval() const { return interval_; }

private:
    bool enabled_ = false;
    std::uint32_t interval_ = 1000;
    std::int64_t periodStart_ = 0;
    std::int64_t ticksTaken_ = 0;
    std::int64_t lastWake_ = 0;
};
