#include "decimal.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

std::string_view trimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Trims the blanks around `text` and takes a sign off its front: whether
// the sign was a minus.
bool takeSign(std::string_view& text)
{
    text = trimBlanks(text);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    return negative;
}

bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<std::int32_t> parseDecimal(std::string_view text)
{
    const bool negative = takeSign(text);
    if (!isDigits(text))
        return std::nullopt;
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<long long> parseSaturatingDecimal(std::string_view text)
{
    const bool negative = takeSign(text);
    if (!isDigits(text))
        return std::nullopt;
    constexpr long long largest = std::numeric_limits<long long>::max();
    long long magnitude = 0;
    for (const char c : text) {
        const int digit = c - '0';
        if (magnitude > (largest - digit) / 10)
            return negative ? -largest : largest;
        magnitude = magnitude * 10 + digit;
    }
    return negative ? -magnitude : magnitude;
}
