#pragma once

#include <string>

// Temporary files that an interrupted run (SIGINT, SIGTERM, SIGHUP) must
// not leave behind: the handler removes every registered one and then
// dies of the signal as it would have.
void installInterruptCleanup();

// Registers `path`; returns its slot, or -1 when there is no free slot
// or the path is too long (the caller then refuses to use it).
int registerTemporary(const std::string& path);
void forgetTemporary(int slot);
