#pragma once

#include "command.h"
#include "replaylimits.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Every line of a scenario as it is read: it must read, and the counts of
// its "tick N" lines together stay within `tickLimit`, so that a replay's
// tick numbers stay within what its counters and its memory allow.
class TScenarioCheck {
public:
    explicit TScenarioCheck(std::int64_t tickLimit = replayLimits::ticks) : tickLimit_(tickLimit) { }
    // The command the line holds (none for a blank or comment line).
    // Throws TScenarioError for a line that cannot be read or passes the limit.
    std::optional<TCommand> line(std::string_view text, int number);

private:
    std::int64_t tickLimit_;
    std::int64_t ticks_ = 0;
};
