#include "temporaryfile.h"

#include <cerrno>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

std::string temporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

int openUnlinkedTemporary(const char* stem)
{
    std::string path = temporaryFolder() + "/" + stem + ".XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd >= 0) {
        // Unlinked at once: an interruption leaves nothing behind.
        ::unlink(path.c_str());
        return fd;
    }
    const int folderError = errno;
    const int inMemory = ::memfd_create(stem, MFD_CLOEXEC);
    if (inMemory >= 0)
        return inMemory;
    errno = folderError;
    return -1;
}
