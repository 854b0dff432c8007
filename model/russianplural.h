#pragma once

#include <string>

// A count with its noun in the Russian plural form the count takes:
// 1 такт, 2 такта, 5 тактов, 11 тактов, 21 такт, 112 тактов.
inline const char* pluralForm(long long count, const char* one, const char* few, const char* many)
{
    const long long n = count < 0 ? -count : count;
    if (n % 10 == 1 && n % 100 != 11)
        return one;
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
        return few;
    return many;
}

inline std::string countOf(long long count, const char* one, const char* few, const char* many)
{
    return std::to_string(count) + " " + pluralForm(count, one, few, many);
}

inline std::string ticksCount(long long count)
{
    return countOf(count, "такт", "такта", "тактов");
}
