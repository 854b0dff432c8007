#pragma once

#include "choicerules.h"

#include <optional>
#include <string>
#include <string_view>

class TReplay;
class TChoiceTracker;
class TPolicyRun;
class TAnswerLines;

enum class TAnswerForm { log, statistics, twoColumns };

// What checking an answer found: a match, or the first difference with its
// report for the student (rows around it and the rule the answer broke),
// and the share of it that is right.
struct TAnswerVerdict {
    bool matches = false;
    bool readable = true; // false: the answer is in none of the three forms
    TAnswerForm form = TAnswerForm::twoColumns;
    std::string report; // the text a person reads, in lines
    std::string summary; // one line: the first tick (or task) that differs
    int ticks = 0; // the replay's
    std::optional<int> ticksRight; // the ticks the answer has right; none for the statistics
    long long parts = 0; // what the fraction counts: ticks, or cells of the statistics
    long long partsRight = 0;
    std::optional<int> firstWrongTick;
    std::optional<TRule> rule; // the rule broken, foreignTask, or none
    std::optional<std::string> policy; // with rule policyRule: the policy's name, its code

    // partsRight / parts: 1 exactly when the answer matches.
    double fraction() const;
};

// Checks `answer` (the text of the file `source`) against the replay in
// any of three forms, told apart by their first line: the log as --log
// writes it; the statistics as --stats writes them (or their first eight
// columns, as they were once written); or a table of tick and running
// task, one row a tick, with an optional header, where a tick with nothing
// running is empty, "-" or left out. A table that cannot be read gives a
// verdict that is not readable, with the line at fault.
TAnswerVerdict checkAnswer(
    std::string_view answer, const std::string& source, const TReplay& replay, const TChoiceTracker& choices);

// The same against a replay under a textbook policy: the rule broken is
// the policy's (TRule::policyRule, coded by the policy's name), and the
// message names what it runs in that tick and why.
TAnswerVerdict checkPolicyAnswer(std::string_view answer, const std::string& source, const TPolicyRun& run);

// The same, reading the answer's lines one at a time: a long answer is
// never held whole. A failure to read it (TReplayFailure) goes through.
TAnswerVerdict checkAnswer(
    TAnswerLines& answer, const std::string& source, const TReplay& replay, const TChoiceTracker& choices);
TAnswerVerdict checkPolicyAnswer(TAnswerLines& answer, const std::string& source, const TPolicyRun& run);

// The verdict for an answer file that cannot be read at all.
TAnswerVerdict unreadableAnswer(const std::string& reason);
