#pragma once

#include "policyrun.h"
#include "session.h"
#include "taskstatistics.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The course's measures of one run, in ticks. Response = first run − added
// − 1 and waiting = the ticks "Готов", under the rule and the policies
// alike; turnaround = left − added − 1 under the rule (whose last tick of a
// task does no action) and left − added under a policy (whose task leaves
// in the tick of its last action). Each is averaged over the tasks that
// have it.
struct TRunMeasures {
    std::optional<double> response;
    std::optional<double> turnaround;
    std::optional<double> waiting;
    std::optional<double> busyPercent; // ticks with an action done, of the ticks delivered
    std::optional<double> throughput; // tasks that left with no actions left, per 100 ticks
    long long switches = 0; // runs begun
};

TRunMeasures measuresOf(const TPolicyRun& run);

// What the rule's statistics do not count: the ticks that did an action,
// the tasks that left with none left, and the runs begun.
class TRuleCounters : public TSessionObserver {
public:
    void applied(const TSession& session, const TCommand& command) override;
    void failed(const TSession&, const TCommand&, std::string_view) override { }
    void sessionReset(const TSession&) override { *this = TRuleCounters(); }

    int ticks = 0;
    int busyTicks = 0;
    int finished = 0;
    long long runsBegun = 0;
};

TRunMeasures ruleMeasures(const TTaskStatistics& statistics, const TRuleCounters& counters);

// The run as it stands under the rule and under every policy, side by side:
// the table of --compare and of the analysis window's "Сравнение".
class TComparison : public TSessionObserver {
public:
    struct TRow {
        std::string name; // "rule", then the policies' names
        TRunMeasures measures;
    };

    TComparison(const TTaskStatistics& statistics, TPolicyOptions options);
    ~TComparison() override;

    void applied(const TSession& session, const TCommand& command) override;
    void failed(const TSession&, const TCommand&, std::string_view) override { }
    void sessionReset(const TSession& session) override;

    std::vector<TRow> rows() const;
    // The run under the policy of row `row` (1 and on; row 0 is the rule).
    const TPolicyRun& policyRun(int row) const;
    int policyRows() const { return static_cast<int>(runs_.size()); }

    // Gives the mlfq row new settings: it is replayed under them from
    // `history`, the session's commands so far (as its journal holds them),
    // and follows the session's later commands as before.
    void setMlfqOptions(const TMlfqOptions& options, const std::vector<TCommand>& history);
    const TMlfqOptions& mlfqOptions() const { return mlfq_; }

private:
    struct TShadow;

    const TTaskStatistics& statistics_;
    TRuleCounters counters_;
    std::vector<std::unique_ptr<TPolicyRun>> runs_;
    TMlfqOptions mlfq_;
    // With settings of its own, the mlfq row runs on a session of its own
    // that performs every command the window's does.
    std::unique_ptr<TShadow> shadow_;
};

// The header and the cells of a row as --compare writes them (a point
// before the one decimal; empty where no task has the measure).
std::vector<std::string> comparisonHeader();
std::vector<std::string> comparisonCells(const TComparison::TRow& row);
