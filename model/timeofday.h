#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A local wall-clock time of day, to the second.
struct TTimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;

    // Seconds since midnight, folded into one day.
    std::uint32_t secondsOfDay() const;
    static TTimeOfDay fromSecondsOfDay(std::uint32_t seconds);
};

// "hh:nn:ss" with two digits each, every colon written as `separator`.
std::string formatTime(TTimeOfDay time, std::string_view separator);
