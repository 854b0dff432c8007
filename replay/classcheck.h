#pragma once

#include "answercheck.h"

#include <string>

// --check-class: every exercise NAME.scenario of one folder checked
// against the answer NAME or NAME.ANYTHING of another, in one process, as
// --expect checks one. Writes a CSV table (RFC 4180, UTF-8, a header row)
// of student, verdict, fraction, first_wrong_tick, rule and message (the
// report without its last line break), one row per name in byte order, to standard output or to `grades`, and then
// a Russian summary to standard output. The verdicts are those of
// --result json and also "missing" (an exercise without an answer),
// "no-exercise" (an answer without one), "two-answers" and "bad-exercise"
// (an exercise that cannot be replayed).
int checkClass(const std::string& exercises, const std::string& answers, const std::string& grades);

// One row of the table as --expect would give it for that pair of files.
struct TClassRow {
    std::string student;
    std::string verdict;
    std::string fraction; // empty where there is nothing to grade
    std::optional<int> firstWrongTick;
    std::optional<TRule> rule;
    std::string message;
};

// The verdict --expect gives for the answer file to the exercise file.
TAnswerVerdict verdictOfFiles(const std::string& exercise, const std::string& answer);
