#include "comparison.h"

#include "scenarioplayer.h"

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
    for (const auto& run : runs_) {
        if (!shadow_ || run->kind() != TPolicyKind::mlfq)
            run->applied(session, command);
    }
    if (shadow_)
        shadow_->player.perform(command);
}

void TComparison::sessionReset(const TSession& session)
{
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

std::vector<TComparisonRow> TComparison::rows() const
{
    std::vector<TComparisonRow> rows {ruleRow(statistics_)};
    for (int row = 1; row <= policyRows(); ++row)
        rows.push_back(policyRow(policyRun(row)));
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

struct TComparison::TSaved : TObserverState {
    std::vector<std::unique_ptr<TObserverState>> runs;
    std::size_t memoryBytes() const override
    {
        std::size_t bytes = sizeof(TSaved) + runs.capacity() * sizeof(runs[0]);
        for (const auto& run : runs)
            bytes += run->memoryBytes();
        return bytes;
    }
};

std::unique_ptr<TObserverState> TComparison::saveState(TTaskCopies& copies) const
{
    if (shadow_)
        return nullptr;
    auto saved = std::make_unique<TSaved>();
    for (const auto& run : runs_) {
        saved->runs.push_back(run->saveState(copies));
        if (!saved->runs.back())
            return nullptr;
    }
    return saved;
}

// The runs take the saved moment one by one, so one that refuses leaves
// the others changed: the caller then hears the whole run again anyway.
bool TComparison::restoreState(const TObserverState& state, TTaskCopies& copies)
{
    const auto& saved = static_cast<const TSaved&>(state);
    if (shadow_ || saved.runs.size() != runs_.size())
        return false;
    for (std::size_t run = 0; run < runs_.size(); ++run) {
        if (!runs_[run]->restoreState(*saved.runs[run], copies))
            return false;
    }
    return true;
}
