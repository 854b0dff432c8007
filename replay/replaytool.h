#pragma once

#include "exitstatus.h"
#include "mlfqoptions.h"
#include "resultforms.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct TReplayOptions {
    std::string scenario = "-"; // "-" is standard input
    std::string log; // empty: not written; "-": standard output
    std::string stats;
    std::string chart;
    std::string why; // one row per choice
    std::string expect; // an answer to check against the replay
    TResultForm result = TResultForm::text; // how the verdict of --expect is written
    double maxGrade = 10; // --result vpl: the grade of a right answer
    std::optional<int> generate; // write an exercise of this many tasks instead
    std::string seed = "1"; // any text (seedtext.h)
    bool events = false;
    std::string policy = "rule"; // "rule", the program's own, or a textbook policy's name
    std::optional<std::vector<int>> quantum; // rr (one value), mlfq (one, or one per level)
    std::optional<int> aging; // aging
    std::optional<int> levels; // mlfq
    std::optional<std::vector<int>> allotment; // mlfq
    std::optional<int> boost; // mlfq
    bool unblockToFront = false; // mlfq
    std::string compare; // the table of every algorithm
    std::string roster; // --generate for each login of this file
    std::string outputDir; // where the roster's exercises go
    std::vector<std::string> checkClass; // the exercises' folder and the answers' folder
    std::string grades; // the grade table of --check-class; empty: standard output
};

// Reads the scenario, replays it, and writes what the options ask for,
// each output whole or not at all; the statistics table (or, with
// --expect, the verdict) goes to standard output unless an output does.
// Notes and model errors go to `notes` as "SOURCE:LINE: message". Returns
// replayDone, replayWithErrors or replayLogFull; any failure throws
// (TReplayFailure, std::bad_alloc) and leaves every output as it was; an
// answer that differs throws replayAnswerDiffers once the outputs are
// written.
int replayScenario(const TReplayOptions& options, std::ostream& notes);

// --generate: the exercise on standard output, or one per login of the roster.
int writeGeneratedScenario(const TReplayOptions& options);

// With --policy NAME other than rule: the comment lines an exercise opens
// with, naming the algorithm, its rule and the options it is checked with.
std::string exercisePolicyHeader(const TReplayOptions& options);

// The settings of mlfq the options give, the defaults where they give none.
TMlfqOptions mlfqOptionsOf(const TReplayOptions& options);
