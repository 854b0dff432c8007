#include "answerfile.h"

#include "exitstatus.h"
#include "safetext.h"
#include "scenarioinput.h"
#include "systemerror.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t maxAnswerBytes = std::size_t {256} << 20;

std::string tooLongReason()
{
    return "ответ длиннее " + std::to_string(maxAnswerBytes) + " байт";
}

} // namespace

TAnswerFile::TAnswerFile(const std::string& path, TAnswerSource source) : path_(path)
{
    const bool regularOnly = source != TAnswerSource::anyFile;
    // Opened without waiting, so a FIFO with no writer cannot hang the run.
    const int flags = O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0)
        | (source == TAnswerSource::regularNotLink ? O_NOFOLLOW : 0);
    fd_ = ::open(path.c_str(), flags);
    if (fd_ < 0)
        fail(systemReason(errno));
    struct stat status { };
    if (::fstat(fd_, &status) != 0)
        fail(systemReason(errno));
    if (regularOnly) {
        if (!S_ISREG(status.st_mode))
            fail(notRegularReason(status.st_mode));
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    }
    if (S_ISREG(status.st_mode) && static_cast<unsigned long long>(status.st_size) > maxAnswerBytes)
        fail(tooLongReason());
}

TAnswerFile::~TAnswerFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void TAnswerFile::fail(const std::string& reason) const
{
    throw TReplayFailure(replayUnreadable, terminalText(path_, 200) + ": " + reason);
}

bool TAnswerFile::readMore(std::string& to)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(systemReason(errno));
        if (n == 0)
            return false;
        read_ += static_cast<std::size_t>(n);
        if (read_ > maxAnswerBytes)
            fail(tooLongReason());
        to.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
}

std::string TAnswerFile::rest()
{
    std::string text;
    while (readMore(text)) { }
    return text;
}

std::string readAnswer(const std::string& path, TAnswerSource source)
{
    return TAnswerFile(path, source).rest();
}
