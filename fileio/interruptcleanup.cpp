#include "interruptcleanup.h"

#include <array>
#include <csignal>
#include <cstring>
#include <limits.h>
#include <unistd.h>

namespace {

// Fixed storage: the handler may only read what needs no allocation.
struct TSlot {
    volatile std::sig_atomic_t used = 0;
    char path[PATH_MAX] = {};
};

std::array<TSlot, 8> slots;

extern "C" void removeTemporariesAndDie(int signal)
{
    for (TSlot& slot : slots) {
        if (slot.used)
            ::unlink(slot.path);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void installInterruptCleanup()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action = {};
        action.sa_handler = removeTemporariesAndDie;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

int registerTemporary(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].used) {
            std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
            slots[i].used = 1;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void forgetTemporary(int slot)
{
    if (slot >= 0 && static_cast<std::size_t>(slot) < slots.size())
        slots[static_cast<std::size_t>(slot)].used = 0;
}
