#pragma once

#include <ostream>
#include <string>

class TReplay;

// The log as TSV: a first column with the tick number ("Такт" in the
// header row), then the grid's four columns as the log holds them. A tab,
// a line break or a backslash inside a text is written as \t, \n or \\.
void writeLogTsv(const TReplay& replay, std::ostream& out);

// One row per task ever added, in the order they were added: its name, the
// tick it was added, first chosen and left the list (empty when it did
// not), its ticks "Готов", "Ожидает" and "Выполняется", and its cut runs.
void writeStatsTsv(const TReplay& replay, std::ostream& out);
// The same as a table for people to read.
void writeStatsTable(const TReplay& replay, std::ostream& out);
