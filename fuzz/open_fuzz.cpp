// Scenario text through the window's open path: a regular file read by the
// shared reader (every line checked as it is read and played at once) into
// a session that keeps the window's journal, statistics and undo history,
// as Ctrl+O does. What the journal recorded must read back and replay to
// the same log, cell for cell, and undoing every step must leave the log
// with its header alone.
#include "exitstatus.h"
#include "fuzzinput.h"
#include "journal.h"
#include "scenario.h"
#include "scenarioinput.h"
#include "scenarioplayer.h"
#include "session.h"
#include "taskstatistics.h"
#include "undohistory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Fewer ticks than a window takes, so that one input stays quick.
constexpr std::int64_t fuzzTickLimit = 1 << 14;

std::int64_t ticksOf(const std::vector<TCommand>& commands)
{
    std::int64_t ticks = 0;
    for (const TCommand& command : commands) {
        if (deliversTicks(command) && command.ticks > fuzzTickLimit - ticks)
            return fuzzTickLimit + 1;
        if (deliversTicks(command))
            ticks += command.ticks;
    }
    return ticks;
}

// The input as a regular file that lives in memory, named by its descriptor.
class TMemoryFile {
public:
    TMemoryFile(const std::uint8_t* data, std::size_t size) : fd_(::memfd_create("open_fuzz", MFD_CLOEXEC))
    {
        require(fd_ >= 0 && ::write(fd_, data, size) == static_cast<ssize_t>(size), "the input file");
    }
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;
    ~TMemoryFile() { ::close(fd_); }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

// Reads and plays the file into `session` as the window's open path does;
// false when the reader refused it.
bool open(TSession& session, const std::string& path)
{
    TScenarioPlayer player(session, [](int, const std::string&) {});
    try {
        TScenarioInput input(path, TScenarioInput::TSources::regularFileOnly);
        input.checkAndPlay([&](const TCommand& command) { return player.perform(command); }, nullptr);
    } catch (const TReplayFailure&) {
        return false;
    }
    return true;
}

// Plays `commands` into `session`.
void play(TSession& session, const std::vector<TCommand>& commands)
{
    TScenarioPlayer player(session, [](int, const std::string&) {});
    for (const TCommand& command : commands) {
        if (!player.perform(command))
            break;
    }
}

bool sameLog(const TStatusLog& a, const TStatusLog& b)
{
    if (a.rowCount() != b.rowCount())
        return false;
    for (int row = 0; row < a.rowCount(); ++row) {
        for (int column = 0; column < 4; ++column) {
            if (a.cell(column, row) != b.cell(column, row))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<TCommand> commands;
    try {
        commands = parseScenario(textOf(data, size));
    } catch (const TScenarioError&) {
        return 0;
    }
    if (ticksOf(commands) > fuzzTickLimit)
        return 0;
    TSession session;
    session.writeLogHeader();
    TJournal journal("open_fuzz", "today");
    TTaskStatistics statistics;
    TUndoHistory history;
    session.addObserver(&journal);
    session.addObserver(&statistics);
    session.addObserver(&history);
    const TMemoryFile file(data, size);
    require(open(session, file.path()), "the reader refused what the parser took");
    require(statistics.ticks() <= fuzzTickLimit, "more ticks than the scenario holds");

    std::vector<TCommand> journaled;
    try {
        journaled = parseScenario(journal.text());
    } catch (const TScenarioError& error) {
        std::fprintf(stderr, "journal line %d: %s\n%s", error.line(), error.what(), journal.text().c_str());
        std::abort();
    }
    TSession again;
    again.writeLogHeader();
    play(again, journaled);
    require(sameLog(session.scheduler().log(), again.scheduler().log()), "the journal replays to another log");

    history.goTo(session, 0);
    require(session.scheduler().log().rowCount() == 1, "undoing every step left rows in the log");
    require(session.scheduler().tasks().count() == 0, "undoing every step left tasks listed");
    return 0;
}
