#include "fileidentity.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {

TFileIdentity fromStat(const struct stat& info)
{
    TFileIdentity identity;
    if (S_ISREG(info.st_mode)) {
        identity.kind = TFileIdentity::Kind::existing;
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
    }
    return identity;
}

} // namespace

bool TFileIdentity::clashesWith(const TFileIdentity& other) const
{
    if (kind != other.kind || kind == Kind::none)
        return false;
    switch (kind) {
    case Kind::existing: return device == other.device && inode == other.inode;
    case Kind::planned: return plannedPath == other.plannedPath;
    case Kind::standardOutput: return true;
    case Kind::none: break;
    }
    return false;
}

TFileIdentity identityOfPath(const std::string& path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) == 0)
        return fromStat(info);
    TFileIdentity identity;
    if (errno != ENOENT)
        return identity;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char* canonical = ::realpath(folder.c_str(), nullptr);
    if (!canonical)
        return identity;
    identity.kind = TFileIdentity::Kind::planned;
    identity.plannedPath = std::string(canonical) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
    std::free(canonical);
    return identity;
}

TFileIdentity identityOfDescriptor(int fd)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        return {};
    return fromStat(info);
}
