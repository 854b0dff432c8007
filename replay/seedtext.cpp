#include "seedtext.h"

#include "exitstatus.h"
#include "safetext.h"

#include <limits>

std::uint64_t fnv1a64(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ull;
    }
    return hash;
}

TSeed seedOfText(std::string_view text)
{
    if (text.empty())
        throw TReplayFailure(replayBadArguments, "--seed: пустое значение");
    if (text.find_first_not_of("0123456789") != std::string_view::npos)
        return {fnv1a64(text), "«" + terminalText(text, 200) + "»"};
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char digit : text) {
        const std::uint64_t next = static_cast<std::uint64_t>(digit - '0');
        if (value > (largest - next) / 10)
            throw TReplayFailure(
                replayBadArguments, "--seed: число " + terminalText(text, 60) + " больше " + std::to_string(largest));
        value = value * 10 + next;
    }
    return {value, std::to_string(value)};
}
