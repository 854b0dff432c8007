#pragma once

#include <string>
#include <string_view>

class TReplay;
class TChoiceTracker;

// What checking an answer found: a match, or the first difference with its
// report for the student (rows around it and the rule the answer broke).
struct TAnswerVerdict {
    bool matches = false;
    std::string report; // lines for standard output
    std::string summary; // one line: the first tick (or task) that differs
};

// Checks `answer` (the text of the file `source`) against the replay in
// any of three forms, told apart by their first line: the log as --log
// writes it; the statistics as --stats writes them; or a table of tick and
// running task, one row a tick, with an optional header, where a tick with
// nothing running is empty, "-" or left out. Throws TReplayFailure
// (replayUnreadable) for a table that cannot be read.
TAnswerVerdict checkAnswer(
    std::string_view answer, const std::string& source, const TReplay& replay, const TChoiceTracker& choices);
