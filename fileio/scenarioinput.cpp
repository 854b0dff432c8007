#include "scenarioinput.h"

#include "exitstatus.h"
#include "fdstream.h"
#include "linemessage.h"
#include "replaylimits.h"
#include "safetext.h"
#include "scenariocheck.h"
#include "standardstreams.h"
#include "systemerror.h"
#include "temporaryfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string notRegularReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return systemReason(EISDIR);
    const char* what = "это не обычный файл";
    if (S_ISFIFO(mode))
        what = "это канал (FIFO)";
    else if (S_ISCHR(mode) || S_ISBLK(mode))
        what = "это устройство";
    else if (S_ISSOCK(mode))
        what = "это сокет";
    return std::string(what) + ", а открыть можно только обычный файл";
}

TScenarioInput::TScenarioInput(const std::string& path, TSources sources)
    : source_(path == "-" && sources == TSources::anyReadable ? "<stdin>" : path)
{
    if (sources == TSources::regularFileOnly) {
        openRegularFile(path);
        return;
    }
    if (path == "-") {
        if (standardStreamWasClosed(STDIN_FILENO))
            fail(0, "стандартный ввод закрыт");
        fd_ = STDIN_FILENO;
    } else {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            fail(0, systemReason(errno));
        ownsFd_ = true;
    }
    struct stat info = {};
    if (::fstat(fd_, &info) != 0)
        fail(0, errno == EBADF ? "стандартный ввод закрыт" : systemReason(errno));
    if (S_ISDIR(info.st_mode))
        fail(0, systemReason(EISDIR));
    if (S_ISREG(info.st_mode))
        size_ = info.st_size;
}

// Looked at before it is opened, since opening a FIFO waits for a writer
// and opening a device may act on it; opened without waiting and looked
// at again, in case the path was changed in between.
void TScenarioInput::openRegularFile(const std::string& path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0)
        fail(0, systemReason(errno));
    if (!S_ISREG(info.st_mode))
        fail(0, notRegularReason(info.st_mode));
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0)
        fail(0, systemReason(errno));
    ownsFd_ = true;
    if (::fstat(fd_, &info) != 0)
        fail(0, systemReason(errno));
    if (!S_ISREG(info.st_mode))
        fail(0, notRegularReason(info.st_mode));
    size_ = info.st_size;
}

TScenarioInput::~TScenarioInput()
{
    if (ownsFd_)
        ::close(fd_);
    if (spool_ >= 0)
        ::close(spool_);
}

void TScenarioInput::fail(std::int64_t line, const std::string& reason) const
{
    throw TReplayFailure(replayUnreadable, lineMessage(source_, line, reason));
}

// Reads `fd` to its end a line at a time, copying every byte to `spool`
// when it is open, and calls onLine(text, number) for each line; false
// when `progress` stopped it.
template <class OnLine> bool TScenarioInput::readLines(int fd, int spool, OnLine&& onLine, const Progress& progress)
{
    std::vector<char> buffer(1u << 16);
    std::string line;
    std::int64_t number = 1;
    std::int64_t total = 0;
    const auto finishLine = [&] {
        onLine(line, static_cast<int>(number));
        line.clear();
        ++number;
    };
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(number, systemReason(errno));
        if (n == 0)
            break;
        total += n;
        if (total > replayLimits::scenarioBytes)
            fail(number, "сценарий длиннее " + std::to_string(replayLimits::scenarioBytes) + " байт");
        if (spool >= 0) {
            if (const int error = writeAllTo(spool, buffer.data(), static_cast<std::size_t>(n)))
                fail(number, "копия сценария во временной папке: " + systemReason(error));
        }
        for (const char* at = buffer.data(); at < buffer.data() + n;) {
            const char* end
                = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(buffer.data() + n - at)));
            const char* stop = end ? end : buffer.data() + n;
            if (static_cast<std::int64_t>(line.size()) + (stop - at) > replayLimits::lineBytes)
                fail(number, "строка длиннее " + std::to_string(replayLimits::lineBytes) + " байт");
            line.append(at, stop);
            at = stop;
            if (end) {
                finishLine();
                ++at;
            }
        }
        if (progress && !progress(total))
            return false;
    }
    if (!line.empty())
        finishLine();
    return true;
}

// Every line is checked as it is read, whichever reading it is.
bool TScenarioInput::readChecked(
    int fd, int spool, const std::function<bool(const TCommand&)>& perform, const Progress& progress)
{
    TScenarioCheck checker;
    bool going = true;
    return readLines(
        fd, spool,
        [&](std::string_view text, int line) {
            std::optional<TCommand> command;
            try {
                command = checker.line(text, line);
            } catch (const TScenarioError& error) {
                fail(line, terminalText(error.what(), 200));
            }
            if (command && going && perform)
                going = perform(*command);
        },
        progress);
}

void TScenarioInput::check()
{
    struct stat info = {};
    ::fstat(fd_, &info);
    const bool rereadable = S_ISREG(info.st_mode) && ::lseek(fd_, 0, SEEK_CUR) >= 0;
    if (!rereadable) {
        spool_ = openUnlinkedTemporary("scheduler-replay-input");
        if (spool_ < 0)
            fail(0, "копия сценария во временной папке: " + systemReason(errno));
    }
    const off_t start = rereadable ? ::lseek(fd_, 0, SEEK_CUR) : 0;
    readChecked(fd_, spool_, nullptr, nullptr);
    const int from = rereadable ? fd_ : spool_;
    if (::lseek(from, rereadable ? start : 0, SEEK_SET) < 0)
        fail(0, systemReason(errno));
}

void TScenarioInput::play(const std::function<bool(const TCommand&)>& perform)
{
    readChecked(spool_ >= 0 ? spool_ : fd_, -1, perform, nullptr);
}

bool TScenarioInput::checkAndPlay(const std::function<bool(const TCommand&)>& perform, const Progress& progress)
{
    return readChecked(fd_, -1, perform, progress);
}
