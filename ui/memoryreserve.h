#pragma once

#include <cstddef>

// Memory set aside while the program runs, so that when memory runs out
// there is some to give back for reporting it and going on. One for the
// whole process; safe to use from any thread.
namespace memory_reserve {

// Gives the reserve back to the system; false when it was not held.
bool release() noexcept;
// Sets the reserve aside again if it is not held; false when the memory
// cannot be had with as much again left free beside it.
bool refill() noexcept;
bool held() noexcept;
// The reserve's size in bytes.
std::size_t size() noexcept;

} // namespace memory_reserve
