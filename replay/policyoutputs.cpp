/*
 * Turns a policy run, or a comparison of runs, into text on a stream or into strings. The
 * statistics go through one table of cells built from the run's records, so the TSV, its separate
 * lines and the table for people show the same figures. The log goes through TLogTsvLines, which
 * is given a way to find the tick of a row. The reasons and the comparison are written row by row,
 * straight from the run's and the comparison's data.
 */
#include "policyoutputs.h"

#include "comparison.h"
#include "outputs.h"
#include "policyrun.h"
#include "runmeasures.h"
#include "safetext.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The figures after the name: in textbook time a task leaves in the tick of
// its last action, so its turnaround is left − added.
std::vector<std::optional<int>> figuresOf(const TPolicyRecord& record)
{
    // The tick of adding is not a wait: a task added at tick 3 and first run at tick 4 has a
    // response of 4 - 3 - 1 = 0. Without a first run the figure stays empty.
    const std::optional<int> response
        = record.firstRunAtTick ? std::optional<int>(*record.firstRunAtTick - record.addedAtTick - 1) : std::nullopt;
    const std::optional<int> turnaround
        = record.leftAtTick ? std::optional<int>(*record.leftAtTick - record.addedAtTick) : std::nullopt;
    // The order must be that of the statistics' header after the name, since the cells are matched
    // to columns by position alone.
    return {record.addedAtTick, record.firstRunAtTick, record.leftAtTick, record.readyTicks, record.waitingTicks,
        record.runningTicks, record.cuts, response, turnaround};
}

TStatsCells statsCellsOf(const TPolicyRun& run)
{
    TStatsCells cells;
    for (const TPolicyRecord& record : run.records())
        cells.addTask(record.task->name, figuresOf(record));
    return cells;
}

void writeTsvRow(std::ostream& out, const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            line += '\t';
        appendTsvText(line, cells[i]);
    }
    out << line << '\n';
}

} // namespace

std::function<TLogTsvLines::TTickOfRow(int)> tickOfRowIn(const TPolicyRun& run)
{
    // The run is held by reference, so it must outlive the returned function. A row of no tick
    // (tick below 1) ends at the next row, so the row after it is looked up anew.
    return [&run](int row) {
        const int tick = run.tickOfRow(row);
        return TLogTsvLines::TTickOfRow {tick, tick >= 1 ? run.firstRowOfTick(tick) + run.rowsOfTick(tick) : row + 1};
    };
}

std::string policyLogTsvRow(const TPolicyRun& run, int row)
{
    TLogTsvLines lines(run.log(), tickOfRowIn(run));
    // The copy is needed because the view does not outlive `lines`.
    return std::string(lines.line(row));
}

std::vector<std::string> policyStatsTsvRows(const TPolicyRun& run)
{
    return statsTsvRows(statsCellsOf(run));
}

void writePolicyLogTsv(const TPolicyRun& run, std::ostream& out)
{
    writeLogLines(run.log(), tickOfRowIn(run), out);
}

void writePolicyStatsTsv(const TPolicyRun& run, std::ostream& out)
{
    writeStatsTsv(statsCellsOf(run), out);
}

void writePolicyStatsTable(const TPolicyRun& run, std::ostream& out)
{
    out << "Алгоритм: " << policyName(run.kind()) << " — " << run.policy().reason() << "\n\n";
    writeStatsColumns(statsCellsOf(run), out);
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
            // The tabs keep five cells in the row, with the task, the runner-up and its priority
            // empty.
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
