#pragma once

#include "timeofday.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// One command of a scenario, in the window's own terms.
struct TCommand {
    enum class Kind { add, start, stop, pause, remove, edit, interval, tick, clock };

    Kind kind = Kind::start;
    int line = 0; // where it stands in the scenario, counted from 1
    std::string name;
    std::int32_t actions = 0;
    std::int32_t priority = 0;
    std::int32_t listLine = 0;
    std::int64_t count = 0; // milliseconds for interval, ticks for tick
    TTimeOfDay time;
    // Fields an edit changes; the others keep what the click loaded.
    std::optional<std::string> newName;
    std::optional<std::int32_t> newPriority;
    std::optional<std::int32_t> newActions;
    std::optional<bool> newBlocked;
};

// A line that cannot be read.
class TScenarioError : public std::runtime_error {
public:
    TScenarioError(int line, const std::string& message) : std::runtime_error(message), line_(line) { }
    int line() const { return line_; }

private:
    int line_;
};

// Reads a whole scenario: one command per line, "#" starts a comment,
// blank lines are skipped, a name with blanks is written in double quotes
// (\" and \\ inside them). Numbers are clamped into the ranges of the
// window's boxes. Throws TScenarioError for the first line it cannot read.
std::vector<TCommand> parseScenario(std::string_view text);
