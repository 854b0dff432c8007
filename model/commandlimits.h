#pragma once

#include <algorithm>
#include <array>

// The ranges of the window's number boxes and the log's header texts: the
// window, the scheduler and the scenario reader take them from here.
struct TRange {
    int minimum;
    int maximum;

    constexpr int clamp(long long value) const
    {
        return static_cast<int>(std::clamp<long long>(value, minimum, maximum));
    }
};

namespace boxRange {
inline constexpr TRange actions {0, 1000000};
inline constexpr TRange priority {0, 1000};
inline constexpr TRange interval {0, 1000000};
} // namespace boxRange

// Row 0 of the log, as the window writes it when it is created.
inline constexpr std::array<const char*, 4> logHeader {"Имя", "Приоритет", "Статус", "Время"};
