#pragma once

#include "replaylimits.h"

#include <cstdint>
#include <string_view>

// The first pass over a scenario: every line must read, and the counts of
// its "tick N" lines together stay within `tickLimit`, so that a replay's
// tick numbers stay within what its counters and its memory allow.
class TScenarioCheck {
public:
    explicit TScenarioCheck(std::int64_t tickLimit = replayLimits::ticks) : tickLimit_(tickLimit) { }
    // Throws TScenarioError for a line that cannot be read or passes the limit.
    void line(std::string_view text, int number);

private:
    std::int64_t tickLimit_;
    std::int64_t ticks_ = 0;
};
