#include "memoryreserve.h"

#include <sys/mman.h>

#include <atomic>
#include <cstddef>

namespace {

// Enough for Qt to lay out and show a box once the rest of the memory is
// taken.
constexpr std::size_t reserveBytes = 4u << 20;

// A mapping of its own rather than a block from malloc: once glibc has
// freed one block this large it serves the next from its heap (its mmap
// threshold grows), and freeing that returns nothing to the system, so
// that Qt's other threads, and other mappings, could not use it.
void* mapped(std::size_t bytes) noexcept
{
    void* const memory
        = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

std::atomic<void*> reserve {mapped(reserveBytes)};

} // namespace

namespace memory_reserve {

bool release() noexcept
{
    void* const memory = reserve.exchange(nullptr);
    if (memory == nullptr)
        return false;
    munmap(memory, reserveBytes);
    return true;
}

// Qt does not survive an allocation that fails in its painting or text
// code (it dereferences what it did not get), so the reserve is set aside
// again only while as much again is free for Qt's own work: set aside
// with less, it would leave the window at the very edge of its memory.
bool refill() noexcept
{
    if (reserve.load() != nullptr)
        return true;
    char* const memory = static_cast<char*>(mapped(2 * reserveBytes));
    if (memory == nullptr)
        return false;
    munmap(memory + reserveBytes, reserveBytes);
    void* expected = nullptr;
    if (!reserve.compare_exchange_strong(expected, memory))
        munmap(memory, reserveBytes);
    return true;
}

bool held() noexcept
{
    return reserve.load() != nullptr;
}

std::size_t size() noexcept
{
    return reserveBytes;
}

} // namespace memory_reserve
