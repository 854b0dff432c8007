#include "outputfile.h"

#include "exitstatus.h"
#include "interruptcleanup.h"
#include "safetext.h"
#include "standardstreams.h"
#include "systemerror.h"
#include "temporaryfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int closeChecked(int& fd)
{
    const int result = ::close(fd);
    fd = -1;
    return result == 0 || errno == EINTR ? 0 : errno;
}

} // namespace

TOutputFile::TOutputFile(std::string path, TReaders readers) : path_(std::move(path)), readers_(readers)
{
    classify();
}

TOutputFile::~TOutputFile()
{
    stream_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    if (!stagingPath_.empty())
        ::unlink(stagingPath_.c_str());
    forgetTemporary(slot_);
}

void TOutputFile::fail(int error) const
{
    throw TReplayFailure(replayOutputFailed,
        (isStandardOutput() ? std::string("стандартный вывод") : terminalText(path_, 200)) + ": "
            + systemReason(error));
}

void TOutputFile::classify()
{
    if (isStandardOutput()) {
        if (standardStreamWasClosed(STDOUT_FILENO))
            fail(EBADF);
        identity_ = identityOfDescriptor(STDOUT_FILENO);
        if (identity_.kind == TFileIdentity::Kind::none)
            identity_.kind = TFileIdentity::Kind::standardOutput;
        return;
    }
    if (path_.empty())
        fail(ENOENT);
    identity_ = identityOfPath(path_);
    struct stat info = {};
    if (::lstat(path_.c_str(), &info) != 0) {
        if (errno != ENOENT)
            fail(errno);
        byRename_ = true;
        return;
    }
    if (S_ISDIR(info.st_mode))
        fail(EISDIR);
    if (::access(path_.c_str(), W_OK) != 0)
        fail(errno);
    // access() grants root everything: a file whose mode lets no one write
    // is still refused, as for everyone else.
    struct stat target = {};
    if (::stat(path_.c_str(), &target) == 0 && S_ISREG(target.st_mode) && (target.st_mode & 0222) == 0)
        fail(EACCES);
    if (S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == ::geteuid()) {
        byRename_ = true;
        hadMode_ = true;
        existingMode_ = info.st_mode & 07777;
    }
    if (S_ISLNK(info.st_mode)) {
        struct stat target = {};
        if (::stat(path_.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
            fail(EISDIR);
    }
}

void TOutputFile::open()
{
    if (byRename_) {
        std::string staging = path_ + ".XXXXXX";
        slot_ = registerTemporary(staging);
        if (slot_ < 0)
            fail(ENAMETOOLONG);
        fd_ = ::mkstemp(staging.data());
        if (fd_ < 0) {
            forgetTemporary(slot_);
            slot_ = -1;
            fail(errno);
        }
        forgetTemporary(slot_);
        slot_ = registerTemporary(staging);
        stagingPath_ = std::move(staging);
    } else {
        fd_ = openUnlinkedTemporary("scheduler-replay");
        if (fd_ < 0)
            throw TReplayFailure(replayOutputFailed,
                "временная папка " + terminalText(temporaryFolder(), 200) + ": " + systemReason(errno));
    }
    stream_ = std::make_unique<TFdStream>(fd_, byRename_ ? TFdStreamBuf::TEnd::synced : TFdStreamBuf::TEnd::readBack);
}

void TOutputFile::finishStaging()
{
    if (const int error = stream_->finish())
        fail(error);
}

void TOutputFile::commit()
{
    if (byRename_)
        commitByRename();
    else
        commitInPlace();
}

void TOutputFile::commitByRename()
{
    mode_t mode = existingMode_;
    if (!hadMode_) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0)
        fail(errno);
    if (const int error = closeChecked(fd_))
        fail(error);
    if (std::rename(stagingPath_.c_str(), path_.c_str()) != 0)
        fail(errno);
    stagingPath_.clear();
    forgetTemporary(slot_);
    slot_ = -1;
}

int TOutputFile::openInPlace() const
{
    if (readers_ == TReaders::waitForOne) {
        const int target = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (target < 0)
            fail(errno);
        return target;
    }
    const int target = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (target < 0 && errno == ENXIO)
        throw TReplayFailure(replayOutputFailed, terminalText(path_, 200) + ": у канала (FIFO) нет читающей стороны");
    if (target < 0)
        fail(errno);
    // Written as the tool writes, waiting for the reader to take each block.
    const int flags = ::fcntl(target, F_GETFL);
    if (flags < 0 || ::fcntl(target, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int error = errno;
        ::close(target);
        fail(error);
    }
    return target;
}

void TOutputFile::commitInPlace()
{
    if (::lseek(fd_, 0, SEEK_SET) != 0)
        fail(errno);
    int target = isStandardOutput() ? STDOUT_FILENO : openInPlace();
    std::vector<char> buffer(1u << 16);
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        if ((error = writeAllTo(target, buffer.data(), static_cast<std::size_t>(n))) != 0)
            break;
    }
    if (!isStandardOutput()) {
        const int closeError = closeChecked(target);
        error = error ? error : closeError;
    }
    if (error)
        fail(error);
}
