#pragma once

#include "command.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
// (with \" \\ \n \t \r and \xHH inside them). Numbers are clamped into
// the ranges of the window's boxes. Throws TScenarioError for the first
// line it cannot read.
std::vector<TCommand> parseScenario(std::string_view text);

// Reads one line of a scenario: the command it holds, or none for a blank
// or comment line. Throws TScenarioError.
std::optional<TCommand> parseScenarioLine(std::string_view text, int line);

// Reads a scenario line by line from a stream, keeping one line at a time.
class TScenarioReader {
public:
    explicit TScenarioReader(std::istream& in) : in_(in) { }
    // The next command, or none at the end. Throws TScenarioError.
    std::optional<TCommand> next();
    int line() const { return line_; }

private:
    std::istream& in_;
    std::string text_;
    int line_ = 0;
};

// The command as one line of a scenario (no line break), which the reader
// reads back as the same command. Names are always quoted.
std::string scenarioLine(const TCommand& command);
