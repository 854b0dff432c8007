#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class TReplay;

// The log as TSV: a first column with the tick number ("Такт" in the
// header row), then the grid's four columns as the log holds them. A tab,
// a line break or a backslash inside a text is written as \t, \n or \\.
void writeLogTsv(const TReplay& replay, std::ostream& out);

// One row per task ever added, in the order they were added: its name, the
// tick it was added, first chosen and left the list (empty when it did
// not), its ticks "Готов", "Ожидает" and "Выполняется", its cut runs, its
// response and turnaround (runmeasures.h); then a row "Среднее" of each
// numeric column's mean over the tasks that have a value.
void writeStatsTsv(const TReplay& replay, std::ostream& out);
// The same as a table for people to read, with the run's summary under it.
void writeStatsTable(const TReplay& replay, std::ostream& out);

// A text as a TSV cell: a tab, a line break or a backslash as \t, \n or \\.
void writeTsvText(std::ostream& out, std::string_view text);
// One line of the log's TSV (row 0 is the header), without the line break.
std::string logTsvRow(const TReplay& replay, int row);
// The lines of the statistics' TSV, without line breaks.
std::vector<std::string> statsTsvRows(const TReplay& replay);

// The name cell of the statistics' last row.
inline constexpr const char* statsAveragesName = "Среднее";
// How many columns the statistics had before the response and turnaround:
// an answer of that width is checked on those columns.
inline constexpr std::size_t statsFirstColumns = 8;
