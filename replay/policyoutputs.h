#pragma once

#include "outputs.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class TComparison;
class TPolicyRun;

// The outputs of a replay under a textbook policy, in the forms the rule's
// have: the log (kept by the run), the statistics with the course's
// measures and a row of averages, and the reason for every run begun.
void writePolicyLogTsv(const TPolicyRun& run, std::ostream& out);
void writePolicyStatsTsv(const TPolicyRun& run, std::ostream& out);
void writePolicyStatsTable(const TPolicyRun& run, std::ostream& out);
void writePolicyWhyTsv(const TPolicyRun& run, std::ostream& out);
// One line of the log's TSV (row 0 is the header), without the line break.
std::string policyLogTsvRow(const TPolicyRun& run, int row);
// The lines of the statistics' TSV, without line breaks.
std::vector<std::string> policyStatsTsvRows(const TPolicyRun& run);

// The ticks of the kept log's rows, for its lines.
std::function<TLogTsvLines::TTickOfRow(int)> tickOfRowIn(const TPolicyRun& run);

// --compare: the header and one row per algorithm, the rule first.
void writeComparisonTsv(const TComparison& comparison, std::ostream& out);
