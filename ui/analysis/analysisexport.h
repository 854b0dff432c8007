#pragma once

#include <QString>

#include <string>

// The analysis window's pictures and tables, made as the replay tool makes
// them from the run's journal, and written as it writes its outputs: whole
// or not at all, through a staging file. Each throws std::runtime_error
// with the reason when the file cannot be written.

// The timeline chart: the replay tool's --chart document for a path ending
// in ".svg", that document drawn as a PNG picture for ".png".
void exportChart(const std::string& journal, const QString& path);

// The per-task statistics: the replay tool's --stats table as TSV, or as
// CSV (RFC 4180) for a path ending in ".csv".
void exportStatistics(const std::string& journal, const QString& path);

// The TSV line as a CSV line: TSV's escapes undone, a field quoted when it
// holds a comma, a quote or a line break.
std::string csvLineOfTsv(const std::string& line);
