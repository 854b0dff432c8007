#pragma once

#include <cstddef>

namespace test_support {

// Bytes of the heap in use now (glibc's mallinfo2), mapped blocks included.
std::size_t heapInUse();

} // namespace test_support
