#pragma once

#include "scheduler.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Drives a scheduler with operations chosen from a stream of numbers and
// checks after every step what must always hold: the list's texts follow
// the operations, a task is never listed twice, each tick appends one row
// per listed task with at most one "Выполняется", rows never change once
// written, the shown values stay in range, and the choice of a task agrees
// with the selection rule stated afresh here.
//
// A violated invariant throws TInvariantBroken naming the step.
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

private:
    using Row = std::array<std::string, 4>;
    struct Expected {
        std::string text;
        TTaskPtr task;
    };

    void add(std::uint32_t arg);
    void remove(std::uint32_t arg);
    void edit(std::uint32_t arg);
    void tick(std::uint32_t arg);
    void fail(const std::string& what) const;
    void checkList() const;
    void checkShownValues() const;
    void checkTickRows(int firstRow, const std::vector<Expected>& listed, const TTask* current, TTimeOfDay time);
    Row rowAt(int row) const;

    TScheduler scheduler_;
    int maxListed_;
    std::vector<Expected> expected_;
    std::vector<Row> writtenRows_;
    int steps_ = 0;
    int ticks_ = 0;
    int nextName_ = 0;
};

// The selection rule, stated plainly: the topmost unblocked task of the
// highest priority; failing that, the topmost of the highest priority of
// all; nullptr for an empty list.
TTaskPtr expectedChoice(const std::vector<TTaskPtr>& listed);
