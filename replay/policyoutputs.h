#pragma once

#include <ostream>

class TComparison;
class TPolicyRun;

// The outputs of a replay under a textbook policy, in the forms the rule's
// have: the log (kept by the run), the statistics with the course's
// measures and a row of averages, and the reason for every run begun.
void writePolicyLogTsv(const TPolicyRun& run, std::ostream& out);
void writePolicyStatsTsv(const TPolicyRun& run, std::ostream& out);
void writePolicyStatsTable(const TPolicyRun& run, std::ostream& out);
void writePolicyWhyTsv(const TPolicyRun& run, std::ostream& out);

// --compare: the header and one row per algorithm, the rule first.
void writeComparisonTsv(const TComparison& comparison, std::ostream& out);
