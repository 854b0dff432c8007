#pragma once

#include "command.h"

#include <string>
#include <string_view>
#include <vector>

// The scenario language, one row a command: its word, its arguments (how
// each is read from a word and written back) and its usage. The reader
// and the journal's writer both take a command's form from its row.

// The command the words of one line hold (the first word names it).
// Numbers are clamped into the ranges of the window's boxes. Throws
// TScenarioError for an unknown command or an argument that does not read.
TCommand commandOfWords(const std::vector<std::string>& words, int line);

// The command as one line of a scenario (no line break), which the reader
// reads back as the same command. Names are always quoted.
std::string scenarioLine(const TCommand& command);
