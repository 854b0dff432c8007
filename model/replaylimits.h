#pragma once

#include <cstdint>

// What scheduler-replay accepts; past each a scenario is refused with a
// message naming the limit. Every counter of the tool holds these with room.
namespace replayLimits {
// A line of a scenario, in bytes: room for a name of millions of
// characters, quoted and escaped, as the window's journal writes it. The
// reader holds one line at a time, so this bounds its memory too.
inline constexpr std::int64_t lineBytes = std::int64_t {1} << 25;
// A whole scenario, in bytes; with lineBytes it bounds the lines too.
inline constexpr std::int64_t scenarioBytes = std::int64_t {1} << 30;
// The ticks of all "tick N" lines together. The statistics keep 8 bytes a
// tick, so this bounds them to tens of megabytes whatever the scenario.
inline constexpr std::int64_t ticks = std::int64_t {1} << 22;
} // namespace replayLimits
