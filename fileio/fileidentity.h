#pragma once

#include <string>
#include <sys/types.h>

// Which file a path or a descriptor stands for, so that no output lands on
// the scenario or on another output. Only files whose content an output
// would replace are told apart: regular files, existing or to be made.
struct TFileIdentity {
    enum class Kind { none, existing, planned, standardOutput };
    Kind kind = Kind::none; // none: a device, a pipe; never clashes
    dev_t device = 0;
    ino_t inode = 0;
    std::string plannedPath; // the canonical path of a file to be made

    bool clashesWith(const TFileIdentity& other) const;
};

TFileIdentity identityOfPath(const std::string& path);
TFileIdentity identityOfDescriptor(int fd);
