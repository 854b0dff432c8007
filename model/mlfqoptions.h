#pragma once

#include <optional>
#include <string>
#include <vector>

// The settings of the multi-level feedback queue. Levels are numbered from
// 1, the top one; the lists hold one value for every level or one per
// level, top first.
struct TMlfqOptions {
    int levels = 3;
    std::vector<int> quanta {10}; // the ticks of a slice
    std::vector<int> allotments {1}; // the slices a task may use at a level before it moves down
    int boost = 0; // every task back to the top after every this many ticks; 0: never
    bool unblockToFront = false; // an unblocked task rejoins the front of its queue, not the back

    // The value of a list for `level` (0 is the top).
    int quantumAt(int level) const { return valueAt(quanta, level); }
    int allotmentAt(int level) const { return valueAt(allotments, level); }

private:
    static int valueAt(const std::vector<int>& list, int level)
    {
        return list.size() == 1 ? list.front() : list.at(static_cast<std::size_t>(level));
    }
};

// What is wrong with the settings, as one Russian line naming the option
// ("--quantum: ..."), or none.
std::optional<std::string> mlfqOptionsError(const TMlfqOptions& options);
