/*
 * Adds separately mapped blocks, which mallinfo2 doesn't include in uordblks.
 */
#include "heap.h"

#include <malloc.h>

namespace test_support {

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace test_support
