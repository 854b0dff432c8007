#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Exercises a teacher can vary: a scenario of `tasks` tasks with Russian
// names, action counts and priorities, and with `events` interrupts,
// blocks, edits, removals and late additions at chosen ticks, ticked until
// every task has left. The same bytes for the same arguments on every
// machine: the numbers come from splitmix64, whose values the language
// fixes, mapped to ranges by this file alone (the standard distributions
// differ between libraries). Every scenario it writes replays with no
// model error, and every event it writes changes the log but those it
// marks, in a comment line before them, as a trap that changes nothing.
// `shownSeed` is how the first comment names the seed; the number itself
// when empty.
inline constexpr int maxGeneratedTasks = 200;
std::string generateScenario(int tasks, std::uint64_t seed, bool events, std::string_view shownSeed = {});
