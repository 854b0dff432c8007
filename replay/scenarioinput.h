#pragma once

#include "scenario.h"

#include <cstdint>
#include <functional>
#include <string>

// The scenario a run reads: a file, or standard input for "-". It is read
// twice, a line at a time: check() reads every line and throws for the
// first it cannot, so that a bad line means no output; play() then reads
// them again. Standard input and other streams that cannot be read twice
// are copied to an unlinked temporary file by check(). A UTF-8 byte-order
// mark before the first line is skipped. Every failure throws
// TReplayFailure (replayUnreadable) with "SOURCE:LINE: reason".
class TScenarioInput {
public:
    explicit TScenarioInput(const std::string& path);
    TScenarioInput(const TScenarioInput&) = delete;
    TScenarioInput& operator=(const TScenarioInput&) = delete;
    ~TScenarioInput();

    // The name messages use: the path, or "<stdin>".
    const std::string& source() const { return source_; }
    int descriptor() const { return fd_; }

    void check();
    // Calls `perform` for every command in order, until it returns false.
    void play(const std::function<bool(const TCommand&)>& perform);

private:
    template <class OnLine> void readLines(int fd, int spool, OnLine&& onLine);
    [[noreturn]] void fail(std::int64_t line, const std::string& reason) const;

    std::string source_;
    int fd_ = -1;
    bool ownsFd_ = false;
    int spool_ = -1; // the copy of a stream that cannot be read twice
};
