#pragma once

#include <stdexcept>
#include <string>

// Exit statuses of scheduler-replay: --help, the manual page and
// docs/replay.md list the same ones.
enum TReplayStatus {
    replayDone = 0,
    replayWithErrors = 1, // the model reported errors and the replay went on
    replayUnreadable = 2, // the scenario cannot be read, or is past a limit; nothing is written
    replayLogFull = 3, // the log became full; everything up to that tick is written
    replayAnswerDiffers = 4, // --expect: the answer differs from the replay
    replayOutputFailed = 5, // an output cannot be written; none is
    replayOutOfMemory = 6, // memory ran out; nothing is written
    replayBadArguments = 7, // the command line cannot be understood
    replayAnswerUnreadable = 8, // --expect: the answer is in none of the forms, or cannot be read
};

// A failure that ends the run: its message (one line, in Russian, without
// the program's name) and the status it exits with.
class TReplayFailure : public std::runtime_error {
public:
    TReplayFailure(TReplayStatus status, const std::string& message) : std::runtime_error(message), status_(status) { }
    TReplayStatus status() const { return status_; }

private:
    TReplayStatus status_;
};
