#pragma once

#include "command.h"
#include "commandtable.h"
#include "scenarioerror.h"

#include <optional>
#include <string_view>
#include <vector>

// Reads a whole scenario: one command per line, "#" starts a comment,
// blank lines are skipped, a name with blanks is written in double quotes
// (with \" \\ \n \t \r and \xHH inside them). Numbers are clamped into
// the ranges of the window's boxes. Throws TScenarioError for the first
// line it cannot read.
std::vector<TCommand> parseScenario(std::string_view text);

// Reads one line of a scenario: the command it holds, or none for a blank
// or comment line. A UTF-8 byte-order mark before line 1 is skipped.
// Throws TScenarioError.
std::optional<TCommand> parseScenarioLine(std::string_view text, int line);
