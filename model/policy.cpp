#include "policy.h"

#include "mlfqpolicy.h"
#include "russianplural.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace {

struct TPolicyEntry {
    TPolicyKind kind;
    std::string_view name;
};

constexpr TPolicyEntry policyTable[] = {
    {TPolicyKind::fifo, "fifo"},
    {TPolicyKind::sjf, "sjf"},
    {TPolicyKind::stcf, "stcf"},
    {TPolicyKind::roundRobin, "rr"},
    {TPolicyKind::priority, "priority"},
    {TPolicyKind::priorityPreemptive, "priority-preemptive"},
    {TPolicyKind::aging, "aging"},
    {TPolicyKind::mlfq, "mlfq"},
};

const TPolicyTask* taskOfLane(std::span<const TPolicyTask> listed, int lane)
{
    // Lanes rise along the list, as tasks are listed in the order added.
    const auto found = std::lower_bound(
        listed.begin(), listed.end(), lane, [](const TPolicyTask& task, int value) { return task.lane < value; });
    return found != listed.end() && found->lane == lane ? &*found : nullptr;
}

int laneOf(const TPolicyTask* task)
{
    return task ? task->lane : -1;
}

// The unblocked task of the smallest rank and the next after it, the upper
// one on a tie, in one pass: the window's run calls this for every policy
// at every tick.
template <class Rank>
std::pair<const TPolicyTask*, const TPolicyTask*> bestTwo(std::span<const TPolicyTask> listed, const Rank& rank)
{
    const TPolicyTask* best = nullptr;
    const TPolicyTask* second = nullptr;
    long long bestRank = 0;
    long long secondRank = 0;
    for (const TPolicyTask& task : listed) {
        if (task.blocked)
            continue;
        const long long value = rank(task);
        if (!best || value < bestRank) {
            second = best;
            secondRank = bestRank;
            best = &task;
            bestRank = value;
        } else if (!second || value < secondRank) {
            second = &task;
            secondRank = value;
        }
    }
    return {best, second};
}

// A policy that ranks the unblocked tasks, the smaller rank first. Without
// pre-emption a run goes on to the task's end; with it the best-ranked
// task runs every tick and the running one keeps the processor on a tie.
template <class Rank> class TRankedPolicy : public TPolicy {
public:
    TRankedPolicy(Rank rank, bool preemptive, std::string reason)
        : rank_(std::move(rank)), preemptive_(preemptive), reason_(std::move(reason))
    {
    }
    std::unique_ptr<TPolicy> clone() const override { return std::make_unique<TRankedPolicy>(*this); }

    TPolicyChoice choose(std::span<const TPolicyTask> listed, int running) override
    {
        if (running >= 0 && !preemptive_)
            return {running, -1};
        const auto [best, second] = bestTwo(listed, rank_);
        const TPolicyTask* current = running >= 0 ? taskOfLane(listed, running) : nullptr;
        if (current && best != current && rank_(*current) <= rank_(*best))
            return {running, laneOf(best)};
        return {laneOf(best), laneOf(second)};
    }
    std::string reason() const override { return reason_; }

protected:
    Rank rank_;

private:
    bool preemptive_;
    std::string reason_;
};

struct TByNothing {
    long long operator()(const TPolicyTask&) const { return 0; }
};

struct TByActionsLeft {
    long long operator()(const TPolicyTask& task) const { return task.remaining; }
};

struct TByPriority {
    long long operator()(const TPolicyTask& task) const { return -static_cast<long long>(task.priority); }
};

// The priority raised by one for every `agingTicks` ticks waited.
struct TByAgedPriority {
    const std::vector<int>* waited; // by lane
    int agingTicks;

    long long operator()(const TPolicyTask& task) const
    {
        const auto lane = static_cast<std::size_t>(task.lane);
        const int ticks = lane < waited->size() ? (*waited)[lane] : 0;
        return -(static_cast<long long>(task.priority) + ticks / agingTicks);
    }
};

// Priority with pre-emption, where a task that waits ("Готов") gains one
// priority for every `agingTicks` ticks it has waited since it last ran.
class TAgingPolicy : public TRankedPolicy<TByAgedPriority> {
public:
    explicit TAgingPolicy(int agingTicks)
        : TRankedPolicy({&waited_, agingTicks}, true,
            "каждый такт выполняется задача с наибольшим приоритетом, к которому прибавлено по 1 за каждые "
                + countOf(agingTicks, "такт", "такта", "тактов") + " ожидания; вытесняет только строго больший"),
          agingTicks_(agingTicks)
    {
    }
    // Its rank reads its own counts: the copy's must read the copy's.
    std::unique_ptr<TPolicy> clone() const override
    {
        auto copy = std::make_unique<TAgingPolicy>(agingTicks_);
        copy->waited_ = waited_;
        return copy;
    }

    bool ran(std::span<const TPolicyTask> listed, int lane, bool) override
    {
        if (!listed.empty() && static_cast<std::size_t>(listed.back().lane) >= waited_.size())
            waited_.resize(static_cast<std::size_t>(listed.back().lane) + 1, 0);
        for (const TPolicyTask& task : listed) {
            int& waited = waited_[static_cast<std::size_t>(task.lane)];
            waited = task.lane == lane ? 0 : waited + (task.blocked ? 0 : 1);
        }
        return true;
    }

private:
    int agingTicks_;
    std::vector<int> waited_; // by lane
};

// Round robin: a queue in arrival order; a run lasts at most `quantum`
// ticks, then the task goes to the back. The running task is not queued;
// a blocked task leaves the queue and rejoins its back when unblocked.
class TRoundRobinPolicy : public TPolicy {
public:
    explicit TRoundRobinPolicy(int quantum) : quantum_(quantum) { }
    std::unique_ptr<TPolicy> clone() const override { return std::make_unique<TRoundRobinPolicy>(*this); }

    TPolicyChoice choose(std::span<const TPolicyTask>, int running) override
    {
        if (running < 0 && !queue_.empty()) {
            running = queue_.front();
            queue_.pop_front();
            used_ = 0;
        }
        const int next = queue_.empty() ? -1 : queue_.front();
        return {running, next};
    }
    bool ran(std::span<const TPolicyTask>, int lane, bool finished) override
    {
        if (lane < 0 || finished || ++used_ < quantum_)
            return true;
        queue_.push_back(lane);
        return false;
    }
    void arrived(int lane) override { queue_.push_back(lane); }
    void left(int lane) override { std::erase(queue_, lane); }
    void blocked(int lane) override { std::erase(queue_, lane); }
    void unblocked(int lane) override { queue_.push_back(lane); }
    void runCut(int lane) override { queue_.push_back(lane); }
    std::string reason() const override
    {
        return "задачи выполняются по очереди в порядке прихода, не дольше " + std::to_string(quantum_) + " "
            + pluralForm(quantum_, "такта", "тактов", "тактов") + " подряд, затем в конец очереди";
    }

private:
    int quantum_;
    int used_ = 0; // ticks of the current run
    std::deque<int> queue_; // waiting unblocked tasks, the next first
};

} // namespace

std::string_view policyName(TPolicyKind kind)
{
    for (const TPolicyEntry& entry : policyTable) {
        if (entry.kind == kind)
            return entry.name;
    }
    return {};
}

std::optional<TPolicyKind> policyNamed(std::string_view name)
{
    for (const TPolicyEntry& entry : policyTable) {
        if (entry.name == name)
            return entry.kind;
    }
    return std::nullopt;
}

std::unique_ptr<TPolicy> makePolicy(TPolicyKind kind, const TPolicyOptions& options)
{
    switch (kind) {
    case TPolicyKind::fifo:
        return std::make_unique<TRankedPolicy<TByNothing>>(
            TByNothing {}, false, "верхняя из незаблокированных задач выполняется до конца");
    case TPolicyKind::sjf:
        return std::make_unique<TRankedPolicy<TByActionsLeft>>(
            TByActionsLeft {}, false, "задача с наименьшим числом оставшихся действий выполняется до конца");
    case TPolicyKind::stcf:
        return std::make_unique<TRankedPolicy<TByActionsLeft>>(TByActionsLeft {}, true,
            "каждый такт выполняется задача с наименьшим числом оставшихся действий; при равенстве — "
            "выполнявшаяся");
    case TPolicyKind::roundRobin: return std::make_unique<TRoundRobinPolicy>(options.quantum);
    case TPolicyKind::priority:
        return std::make_unique<TRankedPolicy<TByPriority>>(
            TByPriority {}, false, "задача с наибольшим приоритетом выполняется до конца");
    case TPolicyKind::priorityPreemptive:
        return std::make_unique<TRankedPolicy<TByPriority>>(TByPriority {}, true,
            "каждый такт выполняется задача с наибольшим приоритетом; вытесняет только строго больший");
    case TPolicyKind::aging: return std::make_unique<TAgingPolicy>(options.agingTicks);
    case TPolicyKind::mlfq: return makeMlfqPolicy(options.mlfq);
    }
    return nullptr;
}
