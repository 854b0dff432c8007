#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A fault of a line of an input as "SOURCE:LINE: message", the form
// compilers give, with the source safe for a terminal (terminalText, at
// most 200 characters); a line of 0 stands for the input as a whole and
// gives "SOURCE: message". The message is taken as it is.
std::string lineMessage(std::string_view source, std::int64_t line, std::string_view message);
