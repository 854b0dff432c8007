#include "comparison.h"

#include "scenarioplayer.h"

#include <cstdio>

namespace {

// A running mean over the tasks that have a value.
struct TMean {
    double sum = 0;
    int count = 0;

    void add(double value)
    {
        sum += value;
        ++count;
    }
    std::optional<double> value() const { return count ? std::optional<double>(sum / count) : std::nullopt; }
};

std::optional<double> perTicks(double count, int ticks, double scale)
{
    return ticks ? std::optional<double>(count * scale / ticks) : std::nullopt;
}

std::string oneDecimal(const std::optional<double>& value)
{
    if (!value)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", *value);
    return text;
}

} // namespace

TRunMeasures measuresOf(const TPolicyRun& run)
{
    TMean response, turnaround, waiting;
    int finished = 0;
    for (const TPolicyRecord& record : run.records()) {
        if (record.firstRunAtTick)
            response.add(*record.firstRunAtTick - record.addedAtTick - 1);
        if (record.leftAtTick)
            turnaround.add(*record.leftAtTick - record.addedAtTick);
        waiting.add(record.readyTicks);
        finished += record.finished;
    }
    return {response.value(), turnaround.value(), waiting.value(), perTicks(run.busyTicks(), run.ticks(), 100),
        perTicks(finished, run.ticks(), 100), run.switches()};
}

void TRuleCounters::applied(const TSession& session, const TCommand& command)
{
    if (command.kind != TCommand::Kind::tick)
        return;
    const TScheduler& scheduler = session.scheduler();
    const TTickOutcome& outcome = scheduler.lastTick();
    ++ticks;
    busyTicks += !outcome.runEnded;
    finished += outcome.removed && scheduler.currentTask()->opCount <= 0;
    runsBegun += outcome.chose && outcome.currentLine >= 0;
}

TRunMeasures ruleMeasures(const TTaskStatistics& statistics, const TRuleCounters& counters)
{
    TMean response, turnaround, waiting;
    for (const TTaskRecord& record : statistics.records()) {
        if (record.firstChosenAtTick)
            response.add(*record.firstChosenAtTick - record.addedAtTick - 1);
        if (record.leftAtTick)
            turnaround.add(*record.leftAtTick - record.addedAtTick - 1);
        waiting.add(record.readyTicks);
    }
    return {response.value(), turnaround.value(), waiting.value(), perTicks(counters.busyTicks, counters.ticks, 100),
        perTicks(counters.finished, counters.ticks, 100), counters.runsBegun};
}

struct TComparison::TShadow {
    explicit TShadow(const TMlfqOptions& options) : run(TPolicyKind::mlfq, optionsWith(options)), player(session, {})
    {
        session.addObserver(&run);
    }
    static TPolicyOptions optionsWith(const TMlfqOptions& mlfq)
    {
        TPolicyOptions options;
        options.mlfq = mlfq;
        return options;
    }

    TSession session;
    TPolicyRun run;
    TScenarioPlayer player;
};

TComparison::TComparison(const TTaskStatistics& statistics, TPolicyOptions options)
    : statistics_(statistics), mlfq_(options.mlfq)
{
    for (const TPolicyKind kind : allPolicies)
        runs_.push_back(std::make_unique<TPolicyRun>(kind, options));
}

TComparison::~TComparison() = default;

void TComparison::applied(const TSession& session, const TCommand& command)
{
    counters_.applied(session, command);
    for (const auto& run : runs_) {
        if (!shadow_ || run->kind() != TPolicyKind::mlfq)
            run->applied(session, command);
    }
    if (shadow_)
        shadow_->player.perform(command);
}

void TComparison::sessionReset(const TSession& session)
{
    counters_.sessionReset(session);
    for (const auto& run : runs_)
        run->sessionReset(session);
    if (shadow_)
        shadow_ = std::make_unique<TShadow>(mlfq_);
}

const TPolicyRun& TComparison::policyRun(int row) const
{
    const TPolicyRun& run = *runs_.at(static_cast<std::size_t>(row - 1));
    return shadow_ && run.kind() == TPolicyKind::mlfq ? shadow_->run : run;
}

void TComparison::setMlfqOptions(const TMlfqOptions& options, const std::vector<TCommand>& history)
{
    auto shadow = std::make_unique<TShadow>(options);
    for (const TCommand& command : history) {
        if (!shadow->player.perform(command))
            break;
    }
    shadow_ = std::move(shadow);
    mlfq_ = options;
}

std::vector<TComparison::TRow> TComparison::rows() const
{
    std::vector<TRow> rows {{"rule", ruleMeasures(statistics_, counters_)}};
    for (int row = 1; row <= policyRows(); ++row) {
        const TPolicyRun& run = policyRun(row);
        rows.push_back({std::string(policyName(run.kind())), measuresOf(run)});
    }
    return rows;
}

std::vector<std::string> comparisonHeader()
{
    return {"Алгоритм", "Отклик", "Оборот", "Готов", "Загрузка процессора, %", "Пропускная способность на 100 тактов",
        "Переключений"};
}

std::vector<std::string> comparisonCells(const TComparison::TRow& row)
{
    const TRunMeasures& m = row.measures;
    return {row.name, oneDecimal(m.response), oneDecimal(m.turnaround), oneDecimal(m.waiting),
        oneDecimal(m.busyPercent), oneDecimal(m.throughput), std::to_string(m.switches)};
}
