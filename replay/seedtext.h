#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// An exercise's seed as a student or a teacher writes it. A decimal
// integer (one or more ASCII digits and nothing else: no sign, no blank,
// no "0x") means itself, from 0 to 18446744073709551615; any other text is
// turned into a number by 64-bit FNV-1a over its UTF-8 bytes (offset basis
// 14695981039346656037, prime 1099511628211), the same on every machine.
struct TSeed {
    std::uint64_t value = 1;
    std::string shown; // for the exercise's first comment
};

// Throws TReplayFailure (replayBadArguments) naming --seed and the text
// for an empty text or a decimal integer past the range.
TSeed seedOfText(std::string_view text);

// 64-bit FNV-1a of the bytes.
std::uint64_t fnv1a64(std::string_view bytes);
