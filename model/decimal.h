#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reads a plain signed decimal integer: an optional "+" or "-" followed by
// ASCII digits, blanks around it allowed. Anything else, or a value outside
// the signed 32-bit range, is not a number.
std::optional<std::int32_t> parseDecimal(std::string_view text);

// The same syntax with any number of digits: a value beyond the 64-bit
// range reads as the nearest end of it, for callers that clamp anyway.
std::optional<long long> parseSaturatingDecimal(std::string_view text);
