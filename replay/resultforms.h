#pragma once

#include "answercheck.h"

#include <string>

// How a verdict is written: for a person (text), for a program (json), for
// Moodle's Virtual Programming Lab (vpl) or CodeRunner's template grader
// (coderunner).
enum class TResultForm { text, json, vpl, coderunner };

// "right", "wrong" or "unreadable".
const char* verdictCode(const TAnswerVerdict& verdict);
// The fraction right with at most four decimals, "1" only for a match and
// "0" only where nothing is right.
std::string fractionText(const TAnswerVerdict& verdict);
// fraction × maxGrade with at most two decimals, the whole only for a match.
std::string gradeText(const TAnswerVerdict& verdict, double maxGrade);

// What goes to standard output: the report (text), one JSON object with
// verdict, fraction, ticks, ticks_right, first_wrong_tick, rule and
// message (json), the report as "Comment :=>>" lines and a last line
// "Grade :=>> G" (vpl), or {"fraction": f, "got": report} (coderunner).
std::string resultText(const TAnswerVerdict& verdict, TResultForm form, double maxGrade);
