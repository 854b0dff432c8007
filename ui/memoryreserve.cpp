#include "memoryreserve.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace {

// Enough for Qt to lay out and show a box once the rest of the memory is
// taken; large enough to be a mapping of its own, so that freeing it
// returns it to the system (and frees address space under a limit).
constexpr std::size_t reserveBytes = 4u << 20;

std::atomic<void*> reserve {std::malloc(reserveBytes)};

} // namespace

namespace memory_reserve {

bool release() noexcept
{
    void* const memory = reserve.exchange(nullptr);
    std::free(memory);
    return memory != nullptr;
}

bool refill() noexcept
{
    if (reserve.load() != nullptr)
        return true;
    void* const memory = std::malloc(reserveBytes);
    if (memory == nullptr)
        return false;
    void* expected = nullptr;
    if (!reserve.compare_exchange_strong(expected, memory))
        std::free(memory);
    return true;
}

bool held() noexcept
{
    return reserve.load() != nullptr;
}

} // namespace memory_reserve
