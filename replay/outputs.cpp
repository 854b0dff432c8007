#include "outputs.h"

#include "commandlimits.h"
#include "modelerror.h"
#include "replayrun.h"
#include "runmeasures.h"
#include "safetext.h"
#include "textblock.h"
#include "timeofday.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

const char* const statsHeader[] = {"Задача", "Добавлена", "Первый выбор", "Покинула список", "Готов", "Ожидает",
    "Выполняется", "Прерываний", "Отклик", "Оборот"};

std::string optionalNumber(const std::optional<int>& value)
{
    return value ? std::to_string(*value) : std::string();
}

// The figures of a task's row after its name, in the header's order.
std::vector<std::optional<int>> figuresOf(const TTaskRecord& record)
{
    return {record.addedAtTick, record.firstChosenAtTick, record.leftAtTick, waitingTicks(record), record.waitingTicks,
        record.runningTicks, record.cuts, responseTicks(record), turnaroundTicks(record)};
}

TStatsCells statsCellsOf(const TReplay& replay)
{
    TStatsCells cells;
    for (const TTaskRecord& record : replay.records())
        cells.addTask(record.task->name, figuresOf(record));
    return cells;
}

// Characters, not bytes, for lining up UTF-8 columns.
std::size_t shownWidth(const std::string& text)
{
    std::size_t width = 0;
    for (const char c : text)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

std::string_view statusText(TTaskStatus status)
{
    static const std::string_view words[]
        = {statusWord(TTaskStatus::running), statusWord(TTaskStatus::waiting), statusWord(TTaskStatus::ready)};
    return words[static_cast<std::size_t>(status)];
}

// Rows made at once between two looks at the block's size: a block then
// passes its 64 KiB by a few dozen KiB at most.
constexpr int logRowsAtOnce = 512;

void appendNumber(std::string& out, long long number)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

} // namespace

std::function<TLogTsvLines::TTickOfRow(int)> tickOfRowIn(const TReplay& replay)
{
    return [&statistics = replay.statistics()](int row) {
        const int tick = statistics.tickOfRow(row);
        return TLogTsvLines::TTickOfRow {
            tick, tick >= 1 ? statistics.firstRowOfTick(tick) + statistics.rowsOfTick(tick) : row + 1};
    };
}

// Runs of plain characters are appended at once: a character at a time
// took most of the time of writing a full log.
void appendTsvText(std::string& out, std::string_view text)
{
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* escape = nullptr;
        switch (text[i]) {
        case '\t': escape = "\\t"; break;
        case '\n': escape = "\\n"; break;
        case '\r': escape = "\\r"; break;
        case '\\': escape = "\\\\"; break;
        default: continue;
        }
        out.append(text.data() + plainFrom, i - plainFrom).append(escape);
        plainFrom = i + 1;
    }
    out.append(text.data() + plainFrom, text.size() - plainFrom);
}

void writeTsvText(std::ostream& out, std::string_view text)
{
    std::string cell;
    appendTsvText(cell, text);
    out << cell;
}

TLogTsvLines::TLogTsvLines(const TStatusLog& log, std::function<TTickOfRow(int)> tickOfRow)
    : TLogTsvLines(log,
        TKnown {[&log] { return log.rowCount(); },
            [&log](std::uint32_t nameId) -> const std::string& { return log.nameAt(nameId); }, std::move(tickOfRow)})
{
}

TLogTsvLines::TLogTsvLines(const TStatusLog& log, TKnown known) : log_(log), known_(std::move(known)), header_("Такт")
{
    for (int column = 0; column < 4; ++column) {
        header_ += '\t';
        appendTsvText(header_, log_.cell(column, 0));
    }
}

std::string TLogTsvLines::timeText(std::uint32_t secondsOfDay) const
{
    std::string text;
    appendTsvText(text, formatTime(TTimeOfDay::fromSecondsOfDay(secondsOfDay), log_.timeSeparator()));
    return text;
}

void TLogTsvLines::append(std::string& out, int row)
{
    if (row == 0) {
        out += header_;
        return;
    }
    if (row < 0 || row >= known_.rowCount())
        throw listIndexError(row);
    followTick(row);
    const TStatusLog::TRowFields fields = log_.fieldsAt(row);
    if (fields.nameId >= names_.size()) {
        names_.resize(fields.nameId + 1);
        named_.resize(fields.nameId + 1);
    }
    std::string& name = names_[fields.nameId];
    if (!named_[fields.nameId]) {
        appendTsvText(name, known_.nameAt(fields.nameId));
        named_[fields.nameId] = true;
    }
    if (timeText_.empty() || fields.secondsOfDay != seconds_) {
        seconds_ = fields.secondsOfDay;
        timeText_ = timeText(fields.secondsOfDay);
    }
    const std::string_view status = statusText(fields.status);
    // Made in place and appended once: a row is a few dozen bytes, and an
    // append of each piece cost as much as making them.
    char line[256];
    if (tickText_.size() + name.size() + status.size() + timeText_.size() + 16 > sizeof line) {
        out.append(tickText_).append(1, '\t').append(name).append(1, '\t');
        appendNumber(out, fields.priority);
        out.append(1, '\t').append(status).append(1, '\t').append(timeText_);
        return;
    }
    char* at = line;
    const auto put = [&at](std::string_view piece) {
        std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
    };
    put(tickText_);
    *at++ = '\t';
    put(name);
    *at++ = '\t';
    at = std::to_chars(at, line + sizeof line, fields.priority).ptr;
    *at++ = '\t';
    put(status);
    *at++ = '\t';
    put(timeText_);
    out.append(line, static_cast<std::size_t>(at - line));
}

void TLogTsvLines::newTick(int row)
{
    const TTickOfRow tick = known_.tickOfRow(row);
    tickFirst_ = row;
    tickEnd_ = std::max(tick.endRow, row + 1);
    tickText_ = std::to_string(tick.tick);
    tickPiece_.set(tickText_ + '\t');
}

void TLogTsvLines::TPiece::set(std::string_view piece)
{
    size = piece.size();
    if (size <= pieceRoom)
        std::memcpy(text, piece.data(), size);
    else
        longText = piece;
}

void TLogTsvLines::put(char*& at, const TPiece& piece)
{
    if (piece.size <= pieceRoom)
        std::memcpy(at, piece.text, pieceRoom);
    else
        std::memcpy(at, piece.longText.data(), piece.size);
    at += piece.size;
}

std::string_view TLogTsvLines::newNamePiece(std::uint32_t nameId)
{
    if (nameId >= namePieces_.size())
        namePieces_.resize(nameId + 1);
    std::pair<std::size_t, std::size_t>& piece = namePieces_[nameId];
    if (piece.second == 0) {
        nameTexts_.resize(nameTexts_.size() - std::min(nameTexts_.size(), pieceRoom));
        piece.first = nameTexts_.size();
        appendTsvText(nameTexts_, known_.nameAt(nameId));
        nameTexts_ += '\t';
        piece.second = nameTexts_.size() - piece.first;
        nameTexts_.append(pieceRoom, '\0');
    }
    return std::string_view(nameTexts_).substr(piece.first, piece.second);
}

void TLogTsvLines::newSeconds(std::uint32_t secondsOfDay)
{
    const std::string time = timeText(secondsOfDay);
    for (const TTaskStatus status : {TTaskStatus::running, TTaskStatus::waiting, TTaskStatus::ready})
        statusPieces_[static_cast<std::size_t>(status)].set(
            std::string(statusText(status)).append(1, '\t').append(time).append(1, '\n'));
    statusSeconds_ = secondsOfDay;
    statusPiecesMade_ = true;
}

void TLogTsvLines::appendRows(std::string& out, int from, int to)
{
    if (from == 0 && to > 0) {
        append(out, from++);
        out += '\n';
    }
    if (from >= to)
        return;
    if (from < 0 || to > known_.rowCount())
        throw listIndexError(from < 0 ? from : to - 1);
    if (priorityPieces_.empty()) {
        priorityPieces_.resize(static_cast<std::size_t>(boxRange::priority.maximum) + 1);
        for (std::size_t priority = 0; priority < priorityPieces_.size(); ++priority)
            priorityPieces_[priority].set(std::to_string(priority) + '\t');
    }
    std::size_t at = out.size();
    for (int row = from; row < to; ++row) {
        followTick(row);
        const TStatusLog::TRowFields fields = log_.fieldsAt(row);
        if (fields.priority < 0 || static_cast<std::size_t>(fields.priority) >= priorityPieces_.size()) {
            out.resize(at);
            append(out, row);
            out += '\n';
            at = out.size();
            continue;
        }
        followSeconds(fields.secondsOfDay);
        const std::string_view name = namePiece(fields.nameId);
        const TPiece& priority = priorityPieces_[static_cast<std::size_t>(fields.priority)];
        const TPiece& status = statusPieces_[static_cast<std::size_t>(fields.status)];
        const std::size_t most = tickPiece_.size + name.size() + priority.size + status.size + 4 * pieceRoom;
        if (out.size() < at + most)
            out.resize(at + most + (std::size_t {1} << 14));
        char* end = out.data() + at;
        put(end, tickPiece_);
        std::memcpy(end, name.data(), name.size() <= pieceRoom ? pieceRoom : name.size());
        end += name.size();
        put(end, priority);
        put(end, status);
        at = static_cast<std::size_t>(end - out.data());
    }
    out.resize(at);
}

std::string_view TLogTsvLines::line(int row)
{
    line_.clear();
    append(line_, row);
    return line_;
}

void writeLogLines(const TStatusLog& log, std::function<TLogTsvLines::TTickOfRow(int)> tickOfRow, std::ostream& out)
{
    TLogTsvLines lines(log, std::move(tickOfRow));
    TTextBlock block(out);
    for (int row = 0; row < log.rowCount(); row += logRowsAtOnce) {
        lines.appendRows(block.text(), row, std::min(row + logRowsAtOnce, log.rowCount()));
        block.pieceDone();
    }
}

void writeLogTsv(const TReplay& replay, std::ostream& out)
{
    writeLogLines(replay.scheduler().log(), tickOfRowIn(replay), out);
}

TStatsCells::TStatsCells()
    : rows_ {{std::begin(statsHeader), std::end(statsHeader)}}, means_(std::size(statsHeader) - 1)
{
}

void TStatsCells::addTask(const std::string& name, const std::vector<std::optional<int>>& figures)
{
    std::vector<std::string>& row = rows_.emplace_back(1, name);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        row.push_back(optionalNumber(figures[i]));
        if (figures[i])
            means_[i].add(*figures[i]);
    }
}

std::vector<std::vector<std::string>> TStatsCells::rows() const
{
    std::vector<std::vector<std::string>> rows = rows_;
    std::vector<std::string>& averages = rows.emplace_back(1, statsAveragesName);
    for (const TMean& mean : means_)
        averages.push_back(mean.text());
    return rows;
}

std::vector<std::string> statsTsvRows(const TStatsCells& cells)
{
    std::vector<std::string> lines;
    for (const std::vector<std::string>& row : cells.rows()) {
        std::string& line = lines.emplace_back();
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i)
                line += '\t';
            appendTsvText(line, row[i]);
        }
    }
    return lines;
}

void writeStatsTsv(const TStatsCells& cells, std::ostream& out)
{
    TTextBlock block(out);
    for (const std::string& line : statsTsvRows(cells)) {
        block << line << '\n';
        block.pieceDone();
    }
}

void writeStatsColumns(const TStatsCells& cells, std::ostream& out)
{
    std::vector<std::vector<std::string>> rows = cells.rows();
    for (auto& row : rows)
        row[0] = terminalText(row[0], 40);
    std::vector<std::size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], std::min<std::size_t>(shownWidth(row[i]), 40));
    }
    TTextBlock block(out);
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::string& cell = row[i];
            const std::size_t pad = widths[i] > shownWidth(cell) ? widths[i] - shownWidth(cell) : 0;
            if (i)
                block << "  ";
            if (i == 0)
                block.text().append(cell).append(pad, ' ');
            else
                block.text().append(pad, ' ').append(cell);
        }
        block << '\n';
        block.pieceDone();
    }
}

void writeStatsTsv(const TReplay& replay, std::ostream& out)
{
    writeStatsTsv(statsCellsOf(replay), out);
}

void writeStatsTable(const TReplay& replay, std::ostream& out)
{
    writeStatsColumns(statsCellsOf(replay), out);
    const TRunMeasures summary = measuresOf(replay.statistics());
    out << "\nТактов с выполняемой задачей: " << summary.runningTicks << "\nТактов без задачи: " << summary.idleTicks
        << "\nВыборов: " << summary.choices << "\nПрерванных выполнений: " << summary.cuts
        << "\nЗагрузка процессора: " << summary.busyPercentText() << " %"
        << "\nПропускная способность: " << summary.throughputText() << " задачи на 100 тактов\n";
}

std::string logTsvRow(const TReplay& replay, int row)
{
    TLogTsvLines lines(replay.scheduler().log(), tickOfRowIn(replay));
    return std::string(lines.line(row));
}

std::vector<std::string> statsTsvRows(const TReplay& replay)
{
    return statsTsvRows(statsCellsOf(replay));
}
