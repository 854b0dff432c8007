#pragma once

#include "exitstatus.h"

#include <iosfwd>
#include <string>

struct TReplayOptions {
    std::string scenario = "-"; // "-" is standard input
    std::string log; // empty: not written; "-": standard output
    std::string stats;
    std::string chart;
};

// Reads the scenario, replays it, and writes what the options ask for,
// each output whole or not at all; the statistics table goes to standard
// output unless an output does. Notes and model errors go to `notes` as
// "SOURCE:LINE: message". Returns replayDone, replayWithErrors or
// replayLogFull; any failure throws (TReplayFailure, std::bad_alloc) and
// leaves every output as it was.
int replayScenario(const TReplayOptions& options, std::ostream& notes);
