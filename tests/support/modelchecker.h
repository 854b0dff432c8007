#pragma once

#include "scheduler.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// How often each rule of the tick was met and checked in a sequence, so
// that a test can tell that its sequence reached them all.
struct TRuleCoverage {
    int actions = 0; // a tick took one action of the current task
    int extraTicks = 0; // a listed task with no actions left was logged running and left the list
    int gapAfterFinished = 0; // a choice on the tick after a run ended by finishing (or priority 0)
    int gapAfterRemoved = 0; // ... after the running task was taken off the list
    int gapAfterInterrupted = 0; // ... after the running task was interrupted
    int gapAfterBlocked = 0; // ... after the running task was blocked by an edit
    int allBlockedUnblocks = 0; // every listed task was blocked and the choice unblocked one
};

// Drives a scheduler with operations chosen from a stream of numbers and
// checks, after every step, the scheduler against a plain restatement of
// the rules kept here on copies of the tasks: the choice (and the unblock
// when every task is blocked), the rows each tick appends and their status
// words, the action taken on the shown remaining count and copied to the
// task, the extra running tick of a task with no actions left, the end of
// a run and the gap tick before the next choice, the shown values and the
// tick source. It also checks that rows never change once written and that
// a task is never listed twice.
//
// A violated rule throws TInvariantBroken naming the step.
class TModelChecker {
public:
    struct TInvariantBroken : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    explicit TModelChecker(int maxListed = 64);

    // Performs one operation chosen by `choice`, using `arg` for its data.
    void step(std::uint32_t choice, std::uint32_t arg);
    // Re-reads every row written so far against the copy kept of it.
    void checkAllRows() const;

    const TScheduler& scheduler() const { return scheduler_; }
    int steps() const { return steps_; }
    int ticks() const { return ticks_; }
    const TRuleCoverage& coverage() const { return coverage_; }

private:
    using Row = std::array<std::string, 4>;
    // The test's own copy of a task's fields, beside the record the scheduler works on.
    struct Shadow {
        TTaskPtr record;
        std::string name;
        std::int32_t opCount;
        std::int16_t priority;
        bool blocked = false;
    };
    using ShadowPtr = std::shared_ptr<Shadow>;
    struct Expected {
        std::string text;
        ShadowPtr task;
    };
    enum class RunEnd { none, finished, removed, interrupted, blocked };

    void add(std::uint32_t arg);
    void remove(std::uint32_t arg);
    void edit(std::uint32_t arg);
    void start();
    void pause();
    void tick(std::uint32_t arg);
    void choose();
    void workOrEnd();
    void fail(const std::string& what) const;
    void checkList() const;
    void checkTask(const Shadow& expected, const char* which) const;
    void checkState() const;
    void checkTickRows(int firstRow, const std::vector<Row>& expected);
    Row rowAt(int row) const;
    int listedIndexOfCurrent() const;

    TScheduler scheduler_;
    int maxListed_;
    std::vector<Expected> expected_;
    std::vector<Row> writtenRows_;
    int steps_ = 0;
    int ticks_ = 0;
    int nextName_ = 0;

    // The rules' own state of the run.
    bool running_ = false;
    ShadowPtr current_;
    bool interruptedCurrent_ = false; // pause() blocked the running task
    RunEnd lastEnd_ = RunEnd::none; // how the last run ended, until the next choice or start()
    std::string shownName_;
    int shownPriority_ = 0;
    int shownRemaining_ = 0;
    bool ticking_ = false;
    std::uint32_t interval_ = 1000;
    std::uint64_t choices_ = 0;
    TRuleCoverage coverage_;
};

// The selection rule, stated plainly: the topmost unblocked task of the
// highest priority; failing that, the topmost of the highest priority of
// all; nullptr for an empty list.
TTaskPtr expectedChoice(const std::vector<TTaskPtr>& listed);
