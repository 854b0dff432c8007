#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// What the fuzz targets share: libFuzzer's input as text, that text cut
// into lines, and the stop that libFuzzer reports with the input.

std::string_view textOf(const std::uint8_t* data, std::size_t size);

// The lines of `text` without their '\n'; a last line without one counts,
// an empty text has none.
std::vector<std::string_view> linesOf(std::string_view text);

// Ends the run with `what` on standard error unless `holds`.
void require(bool holds, const char* what);
