#pragma once

#include "runmeasures.h"
#include "statuslog.h"

#include <cstdint>
#include <functional>
#include <optional>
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
void appendTsvText(std::string& out, std::string_view text);
// One line of the log's TSV (row 0 is the header), without the line break.
std::string logTsvRow(const TReplay& replay, int row);
// The lines of the statistics' TSV, without line breaks.
std::vector<std::string> statsTsvRows(const TReplay& replay);

// The lines of a log's TSV made one at a time, each text made once: a
// name's TSV text once per name, a time once per second of the day, a tick
// number once per tick; for writing or comparing every row of a full log.
class TLogTsvLines {
public:
    // The tick that wrote a row, and the row after that tick's last.
    struct TTickOfRow {
        int tick;
        int endRow;
    };
    // What the lines read of the log besides its rows' fields. A thread
    // making the lines while the replay goes on writing rows and names reads
    // instead what the replay handed over to it: the rows it may read, each
    // name id's name and each row's tick.
    struct TKnown {
        std::function<int()> rowCount;
        std::function<const std::string&(std::uint32_t)> nameAt;
        std::function<TTickOfRow(int)> tickOfRow;
    };
    TLogTsvLines(const TStatusLog& log, std::function<TTickOfRow(int)> tickOfRow);
    // The header is read here: the log's header cells stay as they are from then on.
    TLogTsvLines(const TStatusLog& log, TKnown known);

    // Appends line `row` (0 is the header) to `out`, without the line break.
    void append(std::string& out, int row);
    // Line `row` alone; valid until the next call.
    std::string_view line(int row);
    // Appends lines `from` to `to` - 1, each followed by a line break: the
    // same text as append(), a row made of four pieces kept ready.
    void appendRows(std::string& out, int from, int to);

private:
    // A piece of a row kept with room after it, so that it is copied by a
    // copy of fixed length, not a call for each of a million rows.
    static constexpr std::size_t pieceRoom = 64;
    struct TPiece {
        char text[pieceRoom] = {};
        std::size_t size = 0;
        std::string longText; // a piece longer than the room
        void set(std::string_view piece);
    };
    static void put(char*& at, const TPiece& piece);
    // Each has its check inline and its work out of line: the work is once
    // per tick, name or second, the check once per row of a million.
    void followTick(int row)
    {
        if (row < tickFirst_ || row >= tickEnd_)
            newTick(row);
    }
    std::string_view namePiece(std::uint32_t nameId)
    {
        if (nameId < namePieces_.size() && namePieces_[nameId].second != 0)
            return {nameTexts_.data() + namePieces_[nameId].first, namePieces_[nameId].second};
        return newNamePiece(nameId);
    }
    void followSeconds(std::uint32_t secondsOfDay)
    {
        if (!statusPiecesMade_ || secondsOfDay != statusSeconds_)
            newSeconds(secondsOfDay);
    }
    void newTick(int row);
    std::string_view newNamePiece(std::uint32_t nameId);
    void newSeconds(std::uint32_t secondsOfDay);

    std::string timeText(std::uint32_t secondsOfDay) const;

    const TStatusLog& log_;
    TKnown known_;
    std::string header_;
    std::vector<std::string> names_; // TSV texts by name id, made when first needed
    std::vector<bool> named_;
    int tickEnd_ = 0; // rows before it are of the tick whose text is kept
    int tickFirst_ = 0;
    std::string tickText_;
    std::uint32_t seconds_ = 0;
    std::string timeText_;
    std::string line_;
    // For appendRows(): "TICK\t"; "NAME\t" of every name, one after another,
    // with pieceRoom bytes after the last; "PRIORITY\t" of every priority a
    // task can have; "STATUS\tTIME\n" of each status at the time kept.
    TPiece tickPiece_;
    std::string nameTexts_;
    std::vector<std::pair<std::size_t, std::size_t>> namePieces_; // offset and size; size 0: not made yet
    std::vector<TPiece> priorityPieces_;
    TPiece statusPieces_[3];
    std::uint32_t statusSeconds_ = 0;
    bool statusPiecesMade_ = false;
};
// The ticks of the replay's log rows, for its lines.
std::function<TLogTsvLines::TTickOfRow(int)> tickOfRowIn(const TReplay& replay);
// Every line of the log, each followed by a line break.
void writeLogLines(const TStatusLog& log, std::function<TLogTsvLines::TTickOfRow(int)> tickOfRow, std::ostream& out);

// The statistics' cells, as a rule's run or a policy's gives them: the
// header, a row per task (its name, then its figures in the header's
// order, empty where it has none) and a last row "Среднее" of each
// figure's mean over the tasks that have it.
class TStatsCells {
public:
    TStatsCells();
    void addTask(const std::string& name, const std::vector<std::optional<int>>& figures);
    // The rows, the averages' last.
    std::vector<std::vector<std::string>> rows() const;

private:
    std::vector<std::vector<std::string>> rows_;
    std::vector<TMean> means_;
};
void writeStatsTsv(const TStatsCells& cells, std::ostream& out);
std::vector<std::string> statsTsvRows(const TStatsCells& cells);
// The cells lined up in columns for a terminal: names at most 40
// characters, left-aligned; the figures right-aligned.
void writeStatsColumns(const TStatsCells& cells, std::ostream& out);

// The name cell of the statistics' last row.
inline constexpr const char* statsAveragesName = "Среднее";
// How many columns the statistics had before the response and turnaround:
// an answer of that width is checked on those columns.
inline constexpr std::size_t statsFirstColumns = 8;
