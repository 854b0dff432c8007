#include "comparison.h"

TComparisonRow ruleRow(const TTaskStatistics& statistics)
{
    TMean response, turnaround, waiting;
    for (const TTaskRecord& record : statistics.records()) {
        if (const std::optional<int> ticks = responseTicks(record))
            response.add(*ticks);
        if (const std::optional<int> ticks = turnaroundTicks(record))
            turnaround.add(*ticks);
        waiting.add(waitingTicks(record));
    }
    const TRunMeasures run = measuresOf(statistics);
    return {"rule", response.text(), turnaround.text(), waiting.text(), run.busyPercentText(), run.throughputText(),
        run.choices};
}

TComparisonRow policyRow(const TPolicyRun& run)
{
    TMean response, turnaround, waiting;
    long long finished = 0;
    for (const TPolicyRecord& record : run.records()) {
        if (record.firstRunAtTick)
            response.add(*record.firstRunAtTick - record.addedAtTick - 1);
        if (record.leftAtTick)
            turnaround.add(*record.leftAtTick - record.addedAtTick);
        waiting.add(record.readyTicks);
        finished += record.finished;
    }
    return {std::string(policyName(run.kind())), response.text(), turnaround.text(), waiting.text(),
        oneDecimal(run.busyTicks() * 100LL, run.ticks()), oneDecimal(finished * 100, run.ticks()), run.switches()};
}

TComparison::TComparison(const TTaskStatistics& statistics, TPolicyOptions options) : statistics_(statistics)
{
    for (const TPolicyKind kind : allPolicies)
        runs_.push_back(std::make_unique<TPolicyRun>(kind, options));
}

void TComparison::applied(const TSession& session, const TCommand& command)
{
    for (const auto& run : runs_)
        run->applied(session, command);
}

void TComparison::sessionReset(const TSession& session)
{
    for (const auto& run : runs_)
        run->sessionReset(session);
}

std::vector<TComparisonRow> TComparison::rows() const
{
    std::vector<TComparisonRow> rows {ruleRow(statistics_)};
    for (const auto& run : runs_)
        rows.push_back(policyRow(*run));
    return rows;
}

std::vector<std::string> comparisonHeader()
{
    return {"Алгоритм", "Отклик", "Оборот", "Готов", "Загрузка процессора, %", "Пропускная способность на 100 тактов",
        "Переключений"};
}

std::vector<std::string> comparisonCells(const TComparisonRow& row)
{
    return {row.name, row.response, row.turnaround, row.waiting, row.busyPercent, row.throughput,
        std::to_string(row.switches)};
}
