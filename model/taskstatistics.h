#pragma once

#include "rowlanes.h"
#include "session.h"
#include "task.h"
#include "tickindex.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What became of one task over a run. Ticks are counted from 1.
struct TTaskRecord {
    TTaskPtr task; // its name is read as it is now
    int addedAtTick = 0; // ticks performed before it was added
    std::optional<int> firstChosenAtTick; // the first tick it ran in
    std::optional<int> leftAtTick; // the tick that removed it, or the ticks performed before "Снять задачу"
    int readyTicks = 0;
    int waitingTicks = 0;
    int runningTicks = 0;
    int cuts = 0; // runs ended while it stayed listed: interrupted, blocked, or cut by a new start
    bool ranToEnd = false; // a tick removed it with no actions left
    int longestReadyRun = 0; // the most consecutive ticks it was logged "Готов"
    int readyRun = 0; // the consecutive "Готов" ticks up to its last row
};

// Per-task statistics of a session, kept up to date as commands and ticks
// arrive, in time proportional to the tasks listed; and, for every log
// row, the task it records and the tick it was written in, both kept as
// runs of ticks that logged the same list (nothing a row), so views can read
// the timeline from the log itself.
class TTaskStatistics : public TSessionObserver {
public:
    void applied(const TSession& session, const TCommand& command) override;
    void failed(const TSession&, const TCommand&, std::string_view) override { }
    void sessionReset(const TSession&) override { *this = TTaskStatistics(); }
    std::unique_ptr<TObserverState> saveState(TTaskCopies& copies) const override;
    bool restoreState(const TObserverState& state, TTaskCopies& copies) override;

    // One record per task ever added, in the order added.
    const std::vector<TTaskRecord>& records() const { return records_; }
    int ticks() const { return tickIndex_.ticks(); }
    // Ticks in which the current task did an action (not the tick that
    // found it finished, blocked or of priority 0).
    int actionTicks() const { return actionTicks_; }
    // Ticks that began by choosing a task (not those that found the list empty).
    int choiceTicks() const { return choiceTicks_; }
    // False once memory ran out while keeping the records: they stop there.
    bool complete() const { return complete_; }

    // The record of the task that log row `row` records; -1 for row 0.
    int laneOfRow(int row) const;
    // The tick log row `row` was written in; 0 for row 0.
    int tickOfRow(int row) const;
    // The first row tick `tick` wrote (its rows end where the next tick's begin).
    int firstRowOfTick(int tick) const;
    int rowsOfTick(int tick) const;

private:
    struct TListed {
        std::uint64_t entryId;
        std::uint32_t record;
    };

public:
    // The statistics as they stood after a command, without their rows'
    // lanes and ticks: it takes memory in proportion to the tasks, not to
    // the log, and putting it back keeps the lanes and ticks up to it.
    class TCheckpoint {
        friend class TTaskStatistics;
        std::vector<TTaskRecord> records_;
        std::vector<TListed> listed_;
        int ticks_ = 0;
        int rowCount_ = 1;
        const TTask* cutByStart_ = nullptr;
        int actionTicks_ = 0;
        int choiceTicks_ = 0;
        bool running_ = false;
        bool complete_ = true;
    };
    TCheckpoint checkpoint() const;
    // Back to `checkpoint`, taken of these statistics earlier in the same run.
    void restore(const TCheckpoint& checkpoint);

private:
    template <class EntryIdAt, class TaskAt> void reconcile(int count, EntryIdAt&& entryIdAt, TaskAt&& taskAt);
    void reconcile(const TTaskList& list);
    void added(const TTaskList& list);
    void reconcileBeforeTick(const TScheduler& scheduler);
    void start(const TSession& session);
    void tick(const TSession& session);
    void recordLanes(int firstRow, int rows);
    void countRows(const TSession& session, int firstRow, int rows);
    void countCuts(const TSession& session);
    TTaskRecord* listedRecord(const TTask* task);
    TTaskRecord& recordOfLine(int line) { return records_[listed_[static_cast<std::size_t>(line)].record]; }
    static void copyTasksOf(TCheckpoint& checkpoint, TTaskCopies& copies);
    struct TSaved;

    std::vector<TTaskRecord> records_;
    std::vector<TListed> listed_; // the record of each list line
    TRowLanes rowLanes_;
    bool listChanged_ = true; // listed_ differs from the lanes of the last tick that logged rows
    TTickIndex tickIndex_;
    const TTask* cutByStart_ = nullptr;
    int actionTicks_ = 0;
    int choiceTicks_ = 0;
    bool running_ = false;
    bool complete_ = true;
};
