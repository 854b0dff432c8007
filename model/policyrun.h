#pragma once

#include "policy.h"
#include "session.h"
#include "statuslog.h"
#include "tasklist.h"
#include "tickindex.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What became of one task under a policy. Ticks are counted from 1.
struct TPolicyRecord {
    TTaskPtr task; // the policy's copy: its name, actions left, priority, flag
    int addedAtTick = 0; // ticks performed before it was added
    std::optional<int> firstRunAtTick;
    // The ticks performed when it left the list: the tick of its last
    // action, or the ticks performed before "Снять задачу".
    std::optional<int> leftAtTick;
    bool finished = false; // it left with no actions left
    int readyTicks = 0;
    int waitingTicks = 0;
    int runningTicks = 0;
    int cuts = 0; // runs ended while it stayed listed: pre-empted, put back, blocked
    std::vector<int> blockToggles; // the first tick of each change of its flag, in order
};

// One choice that began a run, or the first tick of a stretch with none.
struct TPolicyRunStart {
    int tick = 0;
    int lane = -1;
    int runnerUp = -1;
    std::int16_t runnerUpPriority = 0; // as it was then
    std::string why; // the policy's reason, as it gave it then
};

// The run of a session replayed under a textbook policy, in textbook time:
// every tick the policy chooses among the listed unblocked tasks, and the
// chosen one does one action; a task leaves the list after the tick of its
// last action, so the next one runs in the next tick. A blocked task never
// runs, even when every task is blocked.
//
// It hears the session's commands and applies each to its own copies of the
// tasks, as the window does: "add" lists a task (one with no actions leaves
// at once), "remove" and "edit" act on the task the window's line held, an
// edit changes what it changed in the window (a new action count counts
// from that tick), "pause" and "start" put the running task back, and a
// tick of the session is a tick here, with its time.
class TPolicyRun : public TSessionObserver {
public:
    // With `keepLog`, a status log in the program's form and the start of
    // every run (for --why) are kept as well.
    TPolicyRun(TPolicyKind kind, TPolicyOptions options, bool keepLog = false);

    void applied(const TSession& session, const TCommand& command) override;
    void failed(const TSession&, const TCommand&, std::string_view) override { }
    void sessionReset(const TSession&) override;
    // A run that keeps its log cannot put a moment aside.
    std::unique_ptr<TObserverState> saveState(TTaskCopies& copies) const override;
    bool restoreState(const TObserverState& state, TTaskCopies& copies) override;

    TPolicyKind kind() const { return kind_; }
    const TPolicy& policy() const { return *policy_; }
    // One record per task ever added, in the order added (its lane).
    const std::vector<TPolicyRecord>& records() const { return records_; }
    int ticks() const { return ticks_; }
    int busyTicks() const { return busyTicks_; }
    // Runs begun: a task chosen that did not run on into the tick.
    long long switches() const { return switches_; }
    // With keepLog: every run begun, and the first tick of each stretch with none.
    const std::vector<TPolicyRunStart>& runStarts() const { return runStarts_; }
    // The lane that ran in tick `tick` (1..ticks()), or -1.
    int runnerAt(int tick) const;
    // The level (1 is the top) of the task that ran in tick `tick` under a
    // policy with levels; 0 otherwise.
    int levelAt(int tick) const;
    // The status of lane `lane` in tick `tick`, or none when not listed.
    std::optional<TTaskStatus> statusAt(int lane, int tick) const;

    // The kept log (keepLog), with the tick each row was written in.
    const TStatusLog& log() const { return log_; }
    int tickOfRow(int row) const;
    // The first kept row of tick `tick` (1..ticks()) and how many it wrote.
    int firstRowOfTick(int tick) const;
    int rowsOfTick(int tick) const;

private:
    struct TMirrored {
        std::uint64_t entryId; // of the window's list
        int lane;
        std::int32_t seenActions; // the window's count as last seen
    };

    void reset();
    void followWindowList(const TSession& session, std::uint64_t finishedEntry, int actedLine);
    bool followedOneAdded(const TTaskList& window, int actedLine);
    bool followedOneRemoved(const TTaskList& window, std::uint64_t finishedEntry);
    int add(const TTask& added);
    void edit(const TSession& session, const TCommand& command);
    void cutRun();
    void tick(TTimeOfDay time);
    void countStatuses(int lane);
    void leave(int lane, bool finished);
    void setBlocked(int lane, bool blocked);
    int listedIndex(int lane) const;
    void followWindowTick(const TSession& session);
    void copyRunFrom(const TPolicyRun& other, TTaskCopies& copies);
    std::size_t memoryBytes() const;
    struct TSaved;

    TPolicyKind kind_;
    TPolicyOptions options_;
    bool keepLog_;
    std::unique_ptr<TPolicy> policy_;
    std::vector<TPolicyRecord> records_;
    std::vector<TPolicyTask> listed_; // in list order
    TTaskList list_; // the same tasks, for the log
    std::vector<TMirrored> windowLines_; // the window's list, line by line
    std::uint64_t windowRevision_ = 0; // of the list as the lines last followed it
    TStatusLog log_;
    TTickIndex tickIndex_; // with keepLog: the rows of each tick, as runs
    std::vector<std::pair<int, int>> runnerRuns_; // (first tick, lane) wherever the runner changes
    std::vector<TPolicyRunStart> runStarts_;
    std::vector<std::pair<int, int>> levelRuns_; // (first tick, runner's level) wherever the level changes
    int running_ = -1;
    int ticks_ = 0;
    int busyTicks_ = 0;
    long long switches_ = 0;
};
