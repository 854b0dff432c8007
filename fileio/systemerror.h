#pragma once

#include <string>

// The reason for a failed system call, in Russian: the tool's messages are
// Russian whatever the locale says.
std::string systemReason(int error);
