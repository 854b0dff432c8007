#include "outputs.h"

#include "replayrun.h"
#include "runmeasures.h"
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

const char* const statsHeader[] = {"Задача", "Добавлена", "Первый выбор", "Покинула список", "Готов", "Ожидает",
    "Выполняется", "Прерываний", "Отклик", "Оборот"};

// The figures of a task's row after its name, in the header's order.
std::vector<std::optional<int>> figuresOf(const TTaskRecord& record)
{
    return {record.addedAtTick, record.firstChosenAtTick, record.leftAtTick, waitingTicks(record), record.waitingTicks,
        record.runningTicks, record.cuts, responseTicks(record), turnaroundTicks(record)};
}

std::vector<std::vector<std::string>> statsCells(const TReplay& replay)
{
    std::vector<std::vector<std::string>> rows {{std::begin(statsHeader), std::end(statsHeader)}};
    std::vector<TMean> means(std::size(statsHeader) - 1);
    for (const TTaskRecord& record : replay.records()) {
        std::vector<std::string>& row = rows.emplace_back(1, record.task->name);
        const std::vector<std::optional<int>> figures = figuresOf(record);
        for (std::size_t i = 0; i < figures.size(); ++i) {
            row.push_back(optionalTick(figures[i]));
            if (figures[i])
                means[i].add(*figures[i]);
        }
    }
    std::vector<std::string>& averages = rows.emplace_back(1, statsAveragesName);
    for (const TMean& mean : means)
        averages.push_back(mean.text());
    return rows;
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
    std::vector<std::vector<std::string>> rows = statsCells(replay);
    for (auto& row : rows)
        row[0] = terminalText(row[0], 40);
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
    const TRunMeasures summary = measuresOf(replay.statistics());
    out << "\nТактов с выполняемой задачей: " << summary.runningTicks << "\nТактов без задачи: " << summary.idleTicks
        << "\nВыборов: " << summary.choices << "\nПрерванных выполнений: " << summary.cuts
        << "\nЗагрузка процессора: " << summary.busyPercentText() << " %"
        << "\nПропускная способность: " << summary.throughputText() << " задачи на 100 тактов\n";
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
    for (const std::vector<std::string>& cells : statsCells(replay)) {
        std::ostringstream line;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i)
                line << '\t';
            writeEscaped(line, cells[i]);
        }
        rows.push_back(line.str());
    }
    return rows;
}
