#pragma once

#include "mlfqoptions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The textbook algorithms that a run can be compared with, beside the
// program's own rule (which is TScheduler's and none of these). They run in
// textbook time (see TPolicyRun): one action a tick, no tick between tasks.
//
// A policy only decides which listed task runs in a tick; TPolicyRun keeps
// the tasks, applies the window's commands to them and tells the policy of
// every change, so a policy with queues of its own (round robin, a
// multi-level queue) keeps them in step.

// One listed task as a policy sees it. Tasks are known by their lane: the
// number of the task in the order tasks were added, from 0.
struct TPolicyTask {
    int lane = 0;
    std::int32_t remaining = 0; // actions left, 1 or more while listed
    std::int16_t priority = 0;
    bool blocked = false;
};

struct TPolicyChoice {
    int lane = -1; // the task that runs in this tick, or -1: none can
    int runnerUp = -1; // the task the same rule would run next, or -1
};

class TPolicy {
public:
    virtual ~TPolicy() = default;
    // A policy of the same kind and settings in the same state, to go on
    // from where this one stands.
    virtual std::unique_ptr<TPolicy> clone() const = 0;

    // The task to run in the coming tick. `listed` holds the listed tasks in
    // list order (the order added); `running` is the lane whose run goes on
    // into this tick, or -1 when the last run ended, was cut or put back.
    virtual TPolicyChoice choose(std::span<const TPolicyTask> listed, int running) = 0;
    // After the tick: `lane` (or -1) did one action and is `finished` when it
    // has none left (it then leaves the list). Returns whether its run goes
    // on into the next tick; false puts it back (a used-up slice).
    virtual bool ran(std::span<const TPolicyTask> listed, int lane, bool finished)
    {
        (void)listed, (void)lane, (void)finished;
        return true;
    }
    // The task was listed, with actions to do (between ticks).
    virtual void arrived(int lane) { (void)lane; }
    // The task left the list: removed, edited to no actions, or finished.
    virtual void left(int lane) { (void)lane; }
    virtual void blocked(int lane) { (void)lane; }
    virtual void unblocked(int lane) { (void)lane; }
    // "Прервать задачу" or "Запуск моделирования" cut the run of `lane`:
    // the next choice is made afresh.
    virtual void runCut(int lane) { (void)lane; }
    // The policy's rule in its own words.
    virtual std::string reason() const = 0;
    // Why `lane` runs from this tick on (for --why): the rule, or more where
    // the policy keeps more about the task (a level, a slice left).
    virtual std::string whyRuns(int lane) const
    {
        (void)lane;
        return reason();
    }
    // The level (1 is the top) of `lane` for a policy with levels, else 0.
    virtual int level(int lane) const
    {
        (void)lane;
        return 0;
    }
};

enum class TPolicyKind { fifo, sjf, stcf, roundRobin, priority, priorityPreemptive, aging, mlfq };

struct TPolicyOptions {
    int quantum = 1; // round robin: the most ticks a run lasts
    int agingTicks = 10; // aging: the waited ticks that add one to a priority
    TMlfqOptions mlfq {};
};

// Every policy in the order a comparison lists them after the rule.
inline constexpr TPolicyKind allPolicies[]
    = {TPolicyKind::fifo, TPolicyKind::sjf, TPolicyKind::stcf, TPolicyKind::roundRobin, TPolicyKind::priority,
        TPolicyKind::priorityPreemptive, TPolicyKind::aging, TPolicyKind::mlfq};

// The name on the command line and in a comparison: "fifo", "rr", ...
std::string_view policyName(TPolicyKind kind);
std::optional<TPolicyKind> policyNamed(std::string_view name);

std::unique_ptr<TPolicy> makePolicy(TPolicyKind kind, const TPolicyOptions& options);
