#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text from a scenario made safe to show. Scenario bytes are anything a
// file can hold: escape sequences, broken UTF-8, words a gigabyte long.

// For a terminal: valid printable UTF-8 as it is, every control character
// and every byte of a broken sequence as \xHH, and at most `limit`
// characters, with "…" when cut.
std::string terminalText(std::string_view text, std::size_t limit = 80);

// For XML character data and attribute values: &, <, > and " as entities,
// a tab or line break as a blank, and every character XML does not allow
// (other controls, broken UTF-8, U+FFFE, U+FFFF) as U+FFFD.
std::string xmlText(std::string_view text);

// The number of characters of valid UTF-8 text (each broken byte counts as one).
std::size_t characterCount(std::string_view text);

// True when `text` is valid UTF-8 holding only characters XML allows.
bool isXmlSafe(std::string_view text);
