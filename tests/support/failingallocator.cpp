/*
 * Sends the global operator new forms through allocate(), which first asks shouldFail() whether to
 * refuse. The throwing forms turn its null into std::bad_alloc, the nothrow ones return it. The
 * countdown is thread-local, so arming one thread leaves the others alone. Memory comes from
 * malloc or aligned_alloc, which is why each operator delete can simply call free.
 */
#include "failingallocator.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

constexpr long disarmed = -1;
thread_local long successesLeft = disarmed;
thread_local long failed = 0;
thread_local bool onlyOnce = false;

// After failAfter(2), two calls count down to 0 and succeed; the count then stays at 0 and later
// calls fail. With `onlyOnce`, the first failure disarms the thread.
bool shouldFail() noexcept
{
    if (successesLeft == disarmed)
        return false;
    if (successesLeft > 0) {
        --successesLeft;
        return false;
    }
    ++failed;
    if (onlyOnce)
        successesLeft = disarmed;
    return true;
}

void* allocate(std::size_t size, std::size_t alignment) noexcept
{
    if (shouldFail())
        return nullptr;
    // operator new may not return null for a size of zero, but malloc(0) may.
    if (size == 0)
        size = 1;
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    // The size is rounded up to a multiple of the alignment: 100 bytes at 64 become 128.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* allocateOrThrow(std::size_t size, std::size_t alignment)
{
    if (void* memory = allocate(size, alignment))
        return memory;
    throw std::bad_alloc();
}

} // namespace

namespace failing_allocator {

void failAfter(long successes)
{
    failed = 0;
    onlyOnce = false;
    successesLeft = successes;
}

void failOnceAfter(long successes)
{
    failAfter(successes);
    // Set last, because failAfter() clears it.
    onlyOnce = true;
}

void disarm()
{
    // The failure count is kept, so failures() can still be read afterwards.
    successesLeft = disarmed;
}

long failures()
{
    return failed;
}

} // namespace failing_allocator

constexpr std::size_t plain = alignof(std::max_align_t);

void* operator new(std::size_t size)
{
    return allocateOrThrow(size, plain);
}
void* operator new[](std::size_t size)
{
    return allocateOrThrow(size, plain);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size, plain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size, plain);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
