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

} // namespace

std::string readAnswer(const std::string& path, TAnswerSource source)
{
    const bool regularOnly = source != TAnswerSource::anyFile;
    // Opened without waiting, so a FIFO with no writer cannot hang the run.
    const int flags = O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0)
        | (source == TAnswerSource::regularNotLink ? O_NOFOLLOW : 0);
    const int fd = ::open(path.c_str(), flags);
    const auto fail = [&](const std::string& reason) {
        throw TReplayFailure(replayUnreadable, terminalText(path, 200) + ": " + reason);
    };
    if (fd < 0)
        fail(systemReason(errno));
    if (regularOnly) {
        struct stat status { };
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            const int error = errno;
            const std::string reason = S_ISREG(status.st_mode) ? systemReason(error) : notRegularReason(status.st_mode);
            ::close(fd);
            fail(reason);
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    std::string text;
    std::vector<char> buffer(1u << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : 0;
            ::close(fd);
            if (error)
                fail(systemReason(error));
            return text;
        }
        if (text.size() + static_cast<std::size_t>(n) > maxAnswerBytes) {
            ::close(fd);
            fail("ответ длиннее " + std::to_string(maxAnswerBytes) + " байт");
        }
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
}
