#pragma once

#include <stdexcept>
#include <string>

// A line of a scenario that cannot be read.
class TScenarioError : public std::runtime_error {
public:
    TScenarioError(int line, const std::string& message) : std::runtime_error(message), line_(line) { }
    int line() const { return line_; }

private:
    int line_;
};
