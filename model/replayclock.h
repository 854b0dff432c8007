#pragma once

#include "timeofday.h"

#include <cstdint>

// The clock of a replayed scenario: it starts at 00:00:00, a clock command
// sets it, and every tick moves it on by the interval, so the log's time
// texts are the same on every replay.
class TReplayClock {
public:
    // The time of the next tick.
    TTimeOfDay now() const { return TTimeOfDay::fromSecondsOfDay(milliseconds_ / 1000); }
    void set(TTimeOfDay time) { milliseconds_ = time.secondsOfDay() * 1000; }
    void advance(std::uint32_t interval)
    {
        milliseconds_ = static_cast<std::uint32_t>((static_cast<std::uint64_t>(milliseconds_) + interval) % dayMs);
    }

private:
    static constexpr std::uint64_t dayMs = 24ull * 60 * 60 * 1000;
    std::uint32_t milliseconds_ = 0;
};
