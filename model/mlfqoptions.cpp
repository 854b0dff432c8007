#include "mlfqoptions.h"

#include <algorithm>

namespace {

constexpr int maxLevels = 64;

std::optional<std::string> listError(const char* option, const char* what, const std::vector<int>& list, int levels)
{
    const bool sized = list.size() == 1 || list.size() == static_cast<std::size_t>(levels);
    if (sized && std::all_of(list.begin(), list.end(), [](int value) { return value >= 1; }))
        return std::nullopt;
    return std::string(option) + ": " + what + " — целые числа от 1, одно на все уровни или по одному на каждый из "
        + std::to_string(levels) + " уровней через запятую";
}

} // namespace

std::optional<std::string> mlfqOptionsError(const TMlfqOptions& options)
{
    if (options.levels < 1 || options.levels > maxLevels)
        return "--levels: число уровней — целое от 1 до " + std::to_string(maxLevels);
    if (auto error = listError("--quantum", "кванты в тактах", options.quanta, options.levels))
        return error;
    if (auto error = listError("--allotment", "кванты на уровне", options.allotments, options.levels))
        return error;
    if (options.boost < 0)
        return std::string("--boost: период подъёма — целое число тактов от 1 (0 — без подъёма)");
    return std::nullopt;
}
