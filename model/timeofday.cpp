/*
 * Converts times of day to and from seconds and formats them.
 */
#include "timeofday.h"

namespace {

constexpr long long secondsPerDay = 24 * 60 * 60;

void appendTwoDigits(std::string& out, int value)
{
    // Expects 0 to 99; formatTime() ensures this by folding the time first.
    out.push_back(static_cast<char>('0' + value / 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

} // namespace

std::uint32_t TTimeOfDay::secondsOfDay() const
{
    const long long total = hour * 3600LL + minute * 60LL + second;
    // The remainder of a negative total is negative, so a day is added before the second
    // remainder: -1 becomes 86399, or 23:59:59.
    return static_cast<std::uint32_t>(((total % secondsPerDay) + secondsPerDay) % secondsPerDay);
}

TTimeOfDay TTimeOfDay::fromSecondsOfDay(std::uint32_t seconds)
{
    seconds %= secondsPerDay;
    return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60)};
}

std::string formatTime(TTimeOfDay time, std::string_view separator)
{
    const TTimeOfDay t = TTimeOfDay::fromSecondsOfDay(time.secondsOfDay());
    std::string out;
    // Six digits and two separators.
    out.reserve(6 + 2 * separator.size());
    appendTwoDigits(out, t.hour);
    out.append(separator);
    appendTwoDigits(out, t.minute);
    out.append(separator);
    appendTwoDigits(out, t.second);
    return out;
}
