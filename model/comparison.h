#pragma once

#include "policyrun.h"
#include "runmeasures.h"
#include "session.h"
#include "taskstatistics.h"

#include <memory>
#include <string>
#include <vector>

// One algorithm's row of a comparison, as text: the means of the course's
// measures in ticks (response, turnaround, waiting "Готов"), the CPU busy
// share in per cent, the throughput per 100 ticks and the runs begun.
// Response = first run − added − 1 under the rule and the policies alike;
// turnaround = left − added − 1 under the rule (whose last tick of a task
// does no action) and left − added under a policy (whose task leaves in the
// tick of its last action).
struct TComparisonRow {
    std::string name; // "rule", or the policy's name
    std::string response;
    std::string turnaround;
    std::string waiting;
    std::string busyPercent;
    std::string throughput;
    long long switches = 0;
};

TComparisonRow ruleRow(const TTaskStatistics& statistics);
TComparisonRow policyRow(const TPolicyRun& run);

// The run as it stands under the rule and under every policy, side by side:
// the table of --compare and of the analysis window's "Сравнение".
class TComparison : public TSessionObserver {
public:
    TComparison(const TTaskStatistics& statistics, TPolicyOptions options);
    ~TComparison() override;

    void applied(const TSession& session, const TCommand& command) override;
    void failed(const TSession&, const TCommand&, std::string_view) override { }
    void sessionReset(const TSession& session) override;
    // Not while the mlfq row runs on a session of its own.
    std::unique_ptr<TObserverState> saveState(TTaskCopies& copies) const override;
    bool restoreState(const TObserverState& state, TTaskCopies& copies) override;

    std::vector<TComparisonRow> rows() const;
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
    struct TSaved;

    const TTaskStatistics& statistics_;
    std::vector<std::unique_ptr<TPolicyRun>> runs_;
    TMlfqOptions mlfq_;
    // With settings of its own, the mlfq row runs on a session of its own
    // that performs every command the window's does.
    std::unique_ptr<TShadow> shadow_;
};

// The header and the cells of a row, as --compare writes them.
std::vector<std::string> comparisonHeader();
std::vector<std::string> comparisonCells(const TComparisonRow& row);
