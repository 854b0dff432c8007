#pragma once

#include "scenario.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

// The scenario a run reads: a file, or standard input for "-". It is read
// a line at a time, and every line is checked (TScenarioCheck: it reads,
// and the ticks stay within the limit) each time it is read, so a file
// that changes between two readings still cannot pass a limit. A UTF-8
// byte-order mark before the first line is skipped. Every failure throws
// TReplayFailure (replayUnreadable) with "SOURCE:LINE: reason".
// Why a file of this mode is not opened: a folder, a FIFO, a device, a socket.
std::string notRegularReason(mode_t mode);

class TScenarioInput {
public:
    // What may be read: the tool takes any readable file or stream; the
    // window only a regular file, so that a FIFO or a device never blocks
    // it (refused before a byte is read, with the reason).
    enum class TSources { anyReadable, regularFileOnly };

    explicit TScenarioInput(const std::string& path, TSources sources = TSources::anyReadable);
    TScenarioInput(const TScenarioInput&) = delete;
    TScenarioInput& operator=(const TScenarioInput&) = delete;
    ~TScenarioInput();

    // The name messages use: the path, or "<stdin>".
    const std::string& source() const { return source_; }
    int descriptor() const { return fd_; }
    // The size of a regular file when it was opened; 0 for a stream.
    std::int64_t size() const { return size_; }

    // The tool's first reading: every line checked, so that a bad line
    // means no output. A stream that cannot be read twice is copied to an
    // unlinked temporary file on the way.
    void check();
    // The second reading: calls `perform` for every command in order, until
    // it returns false; the lines after are still checked.
    void play(const std::function<bool(const TCommand&)>& perform);

    // Called after each block read with the bytes read so far; false stops
    // the reading.
    using Progress = std::function<bool(std::int64_t bytesRead)>;
    // One reading that checks each line and plays it at once (the window):
    // `perform` as for play(); false when `progress` stopped it.
    bool checkAndPlay(const std::function<bool(const TCommand&)>& perform, const Progress& progress);

private:
    void openRegularFile(const std::string& path);
    template <class OnLine> bool readLines(int fd, int spool, OnLine&& onLine, const Progress& progress);
    bool readChecked(int fd, int spool, const std::function<bool(const TCommand&)>& perform, const Progress& progress);
    [[noreturn]] void fail(std::int64_t line, const std::string& reason) const;

    std::string source_;
    int fd_ = -1;
    bool ownsFd_ = false;
    std::int64_t size_ = 0;
    int spool_ = -1; // the copy of a stream that cannot be read twice
};
