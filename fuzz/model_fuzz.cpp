// Operation sequences of the model: every eight bytes are one operation
// (four choose it, four are its data), checked after each step.
#include "modelchecker.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TModelChecker checker(32);
    try {
        for (std::size_t at = 0; at + 8 <= size; at += 8) {
            std::uint32_t choice;
            std::uint32_t arg;
            std::memcpy(&choice, data + at, 4);
            std::memcpy(&arg, data + at + 4, 4);
            checker.step(choice, arg);
        }
        checker.checkAllRows();
    } catch (const TModelChecker::TInvariantBroken& broken) {
        std::fprintf(stderr, "%s\n", broken.what());
        std::abort();
    }
    return 0;
}
