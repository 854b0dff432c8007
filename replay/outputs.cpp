#include "outputs.h"

#include "replayrun.h"
#include "safetext.h"

#include <iomanip>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

// Runs of plain characters go out in one write: a put() per character
// took most of the time of writing a full log.
void writeEscaped(std::ostream& out, std::string_view text)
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
        out.write(text.data() + plainFrom, static_cast<std::streamsize>(i - plainFrom)) << escape;
        plainFrom = i + 1;
    }
    out.write(text.data() + plainFrom, static_cast<std::streamsize>(text.size() - plainFrom));
}

std::string optionalTick(const std::optional<int>& tick)
{
    return tick ? std::to_string(*tick) : std::string();
}

const char* const statsHeader[]
    = {"Задача", "Добавлена", "Первый выбор", "Покинула список", "Готов", "Ожидает", "Выполняется", "Прерываний"};

std::vector<std::string> statsRow(const TTaskRecord& record)
{
    return {record.task->name, std::to_string(record.addedAtTick), optionalTick(record.firstChosenAtTick),
        optionalTick(record.leftAtTick), std::to_string(record.readyTicks), std::to_string(record.waitingTicks),
        std::to_string(record.runningTicks), std::to_string(record.cuts)};
}

// Characters, not bytes, for lining up UTF-8 columns.
std::size_t shownWidth(const std::string& text)
{
    std::size_t width = 0;
    for (const char c : text)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

} // namespace

void writeLogTsv(const TReplay& replay, std::ostream& out)
{
    const TStatusLog& log = replay.scheduler().log();
    out << "Такт";
    for (int column = 0; column < 4; ++column) {
        out << '\t';
        writeEscaped(out, log.cell(column, 0));
    }
    out << '\n';
    for (int row = 1; row < log.rowCount(); ++row) {
        out << replay.statistics().tickOfRow(row);
        for (int column = 0; column < 4; ++column) {
            out << '\t';
            writeEscaped(out, log.cell(column, row));
        }
        out << '\n';
    }
}

void writeStatsTsv(const TReplay& replay, std::ostream& out)
{
    for (const std::string& row : statsTsvRows(replay))
        out << row << '\n';
}

void writeStatsTable(const TReplay& replay, std::ostream& out)
{
    std::vector<std::vector<std::string>> rows {{std::begin(statsHeader), std::end(statsHeader)}};
    for (const TTaskRecord& record : replay.records()) {
        rows.push_back(statsRow(record));
        rows.back()[0] = terminalText(rows.back()[0], 40);
    }
    std::vector<std::size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], std::min<std::size_t>(shownWidth(row[i]), 40));
    }
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::string& cell = row[i];
            const std::size_t pad = widths[i] > shownWidth(cell) ? widths[i] - shownWidth(cell) : 0;
            out << (i ? "  " : "") << (i == 0 ? cell + std::string(pad, ' ') : std::string(pad, ' ') + cell);
        }
        out << '\n';
    }
    const TRunSummary summary = summaryOf(replay);
    out << "\nТактов с выполняемой задачей: " << summary.runningTicks << "\nТактов без задачи: " << summary.idleTicks
        << "\nВыборов: " << summary.choices << "\nПрерванных выполнений: " << summary.cuts << '\n';
}

void writeTsvText(std::ostream& out, std::string_view text)
{
    writeEscaped(out, text);
}

std::string logTsvRow(const TReplay& replay, int row)
{
    std::ostringstream out;
    const TStatusLog& log = replay.scheduler().log();
    if (row == 0)
        out << "Такт";
    else
        out << replay.statistics().tickOfRow(row);
    for (int column = 0; column < 4; ++column) {
        out << '\t';
        writeEscaped(out, log.cell(column, row));
    }
    return out.str();
}

std::vector<std::string> statsTsvRows(const TReplay& replay)
{
    std::vector<std::string> rows;
    std::ostringstream header;
    for (std::size_t i = 0; i < std::size(statsHeader); ++i)
        header << (i ? "\t" : "") << statsHeader[i];
    rows.push_back(header.str());
    for (const TTaskRecord& record : replay.records()) {
        std::ostringstream line;
        const std::vector<std::string> cells = statsRow(record);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i)
                line << '\t';
            writeEscaped(line, cells[i]);
        }
        rows.push_back(line.str());
    }
    return rows;
}

TRunSummary summaryOf(const TReplay& replay)
{
    TRunSummary summary;
    for (const TTaskRecord& record : replay.records()) {
        summary.runningTicks += record.runningTicks;
        summary.cuts += record.cuts;
    }
    summary.idleTicks = replay.ticks() - summary.runningTicks;
    summary.choices = replay.scheduler().choiceCount();
    return summary;
}
