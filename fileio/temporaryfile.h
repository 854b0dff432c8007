#pragma once

#include <string>

// The folder staging and spooled copies go to: $TMPDIR, else /tmp.
std::string temporaryFolder();

// An unlinked file to stage an output or spool standard input in, opened
// for reading and writing: in the temporary folder, or, where that folder
// cannot take one (a chroot or a jail without /tmp, a read-only one), in
// memory. Returns the descriptor, or -1 with errno as the folder left it.
int openUnlinkedTemporary(const char* stem);
