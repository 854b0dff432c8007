#pragma once

#include <string>
#include <string_view>
#include <vector>

// The words of a scenario line: split at blanks; double quotes group
// blanks into a word (with \" \\ \n \t \r and \xHH inside them), and a "#"
// outside them ends the line. Throws TScenarioError for an open quote.
std::vector<std::string> wordsOf(std::string_view line, int lineNumber);

// Appends `text` quoted, with every character that would end the word or
// the line escaped, so that wordsOf() reads it back as one word.
void appendQuoted(std::string& out, std::string_view text);
