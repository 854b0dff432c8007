#include "policyoutputs.h"

#include "comparison.h"
#include "outputs.h"
#include "policyrun.h"
#include "runmeasures.h"
#include "safetext.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const statsHeader[] = {"Задача", "Добавлена", "Первый выбор", "Покинула список", "Готов", "Ожидает",
    "Выполняется", "Прерываний", "Отклик", "Оборот"};

std::string optionalNumber(const std::optional<int>& value)
{
    return value ? std::to_string(*value) : std::string();
}

// The figures after the name: in textbook time a task leaves in the tick of
// its last action, so its turnaround is left − added.
std::vector<std::optional<int>> figuresOf(const TPolicyRecord& record)
{
    const std::optional<int> response
        = record.firstRunAtTick ? std::optional<int>(*record.firstRunAtTick - record.addedAtTick - 1) : std::nullopt;
    const std::optional<int> turnaround
        = record.leftAtTick ? std::optional<int>(*record.leftAtTick - record.addedAtTick) : std::nullopt;
    return {record.addedAtTick, record.firstRunAtTick, record.leftAtTick, record.readyTicks, record.waitingTicks,
        record.runningTicks, record.cuts, response, turnaround};
}

// A row per task and a last row "Среднее" with each figure's mean over the
// tasks that have it, as the rule's statistics have.
std::vector<std::vector<std::string>> statsRows(const TPolicyRun& run)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<TMean> means(std::size(statsHeader) - 1);
    for (const TPolicyRecord& record : run.records()) {
        std::vector<std::string>& row = rows.emplace_back(1, record.task->name);
        const std::vector<std::optional<int>> figures = figuresOf(record);
        for (std::size_t i = 0; i < figures.size(); ++i) {
            row.push_back(optionalNumber(figures[i]));
            if (figures[i])
                means[i].add(*figures[i]);
        }
    }
    std::vector<std::string>& averages = rows.emplace_back(1, statsAveragesName);
    for (const TMean& mean : means)
        averages.push_back(mean.text());
    return rows;
}

void writeTsvRow(std::ostream& out, const std::vector<std::string>& cells)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            out << '\t';
        writeTsvText(out, cells[i]);
    }
    out << '\n';
}

std::size_t shownWidth(const std::string& text)
{
    std::size_t width = 0;
    for (const char c : text)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

} // namespace

std::string policyLogTsvRow(const TPolicyRun& run, int row)
{
    std::ostringstream out;
    if (row == 0)
        out << "Такт";
    else
        out << run.tickOfRow(row);
    for (int column = 0; column < 4; ++column) {
        out << '\t';
        writeTsvText(out, run.log().cell(column, row));
    }
    return out.str();
}

std::vector<std::string> policyStatsTsvRows(const TPolicyRun& run)
{
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> rows {{std::begin(statsHeader), std::end(statsHeader)}};
    for (auto& row : statsRows(run))
        rows.push_back(std::move(row));
    for (const auto& row : rows) {
        std::ostringstream line;
        writeTsvRow(line, row);
        std::string text = line.str();
        text.pop_back();
        lines.push_back(std::move(text));
    }
    return lines;
}

void writePolicyLogTsv(const TPolicyRun& run, std::ostream& out)
{
    for (int row = 0; row < run.log().rowCount(); ++row)
        out << policyLogTsvRow(run, row) << '\n';
}

void writePolicyStatsTsv(const TPolicyRun& run, std::ostream& out)
{
    for (const std::string& line : policyStatsTsvRows(run))
        out << line << '\n';
}

void writePolicyStatsTable(const TPolicyRun& run, std::ostream& out)
{
    std::vector<std::vector<std::string>> rows {{std::begin(statsHeader), std::end(statsHeader)}};
    for (auto& row : statsRows(run)) {
        row[0] = terminalText(row[0], 40);
        rows.push_back(std::move(row));
    }
    std::vector<std::size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], std::min<std::size_t>(shownWidth(row[i]), 40));
    }
    out << "Алгоритм: " << policyName(run.kind()) << " — " << run.policy().reason() << "\n\n";
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::size_t pad = widths[i] > shownWidth(row[i]) ? widths[i] - shownWidth(row[i]) : 0;
            out << (i ? "  " : "") << (i == 0 ? row[i] + std::string(pad, ' ') : std::string(pad, ' ') + row[i]);
        }
        out << '\n';
    }
    const TComparisonRow measures = policyRow(run);
    out << "\nТактов с выполняемой задачей: " << run.busyTicks()
        << "\nТактов без задачи: " << run.ticks() - run.busyTicks() << "\nНачатых выполнений: " << measures.switches
        << "\nЗагрузка процессора: " << measures.busyPercent << " %\nПропускная способность: " << measures.throughput
        << " задачи на 100 тактов\n";
}

void writePolicyWhyTsv(const TPolicyRun& run, std::ostream& out)
{
    out << "Такт\tЗадача\tПричина\tСледующая за ней\tЕё приоритет\n";
    const auto& records = run.records();
    for (const TPolicyRunStart& start : run.runStarts()) {
        out << start.tick << '\t';
        if (start.lane < 0) {
            out << "\tни одна задача не может выполняться: список пуст или все заблокированы\t\t\n";
            continue;
        }
        writeTsvText(out, records[static_cast<std::size_t>(start.lane)].task->name);
        out << '\t' << start.why << '\t';
        if (start.runnerUp >= 0) {
            writeTsvText(out, records[static_cast<std::size_t>(start.runnerUp)].task->name);
            out << '\t' << start.runnerUpPriority;
        } else
            out << '\t';
        out << '\n';
    }
}

void writeComparisonTsv(const TComparison& comparison, std::ostream& out)
{
    writeTsvRow(out, comparisonHeader());
    for (const TComparisonRow& row : comparison.rows())
        writeTsvRow(out, comparisonCells(row));
}
