#pragma once

#include <iosfwd>
#include <string>

struct TReplayOptions {
    std::string scenario = "-"; // "-" is standard input
    std::string log; // empty: not written; "-": standard output
    std::string stats;
    std::string chart;
};

// Exit statuses of the tool.
enum TReplayStatus {
    replayDone = 0,
    replayWithErrors = 1, // model errors were reported, or an output could not be written
    replayUnreadable = 2, // a line of the scenario cannot be read; nothing is written
    replayLogFull = 3, // the log became full; everything up to that tick is written
};

// Reads the scenario, replays it, and writes what the options ask for;
// the statistics table goes to `out` unless the log does, notes and errors
// to `err` as "FILE:LINE: message".
int replayScenario(const TReplayOptions& options, std::istream& in, std::ostream& out, std::ostream& err);
