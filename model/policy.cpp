#include "policy.h"

#include <algorithm>
#include <deque>
#include <functional>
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
};

// A task's rank under a policy: the smaller the rank, the sooner it runs.
using TRank = std::function<long long(const TPolicyTask&)>;

const TPolicyTask* taskOfLane(std::span<const TPolicyTask> listed, int lane)
{
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const TPolicyTask& t) { return t.lane == lane; });
    return found == listed.end() ? nullptr : &*found;
}

// The unblocked task of the smallest rank, the upper one on a tie, other
// than `except`.
const TPolicyTask* bestOf(std::span<const TPolicyTask> listed, const TRank& rank, int except = -1)
{
    const TPolicyTask* best = nullptr;
    for (const TPolicyTask& task : listed) {
        if (!task.blocked && task.lane != except && (!best || rank(task) < rank(*best)))
            best = &task;
    }
    return best;
}

int laneOf(const TPolicyTask* task)
{
    return task ? task->lane : -1;
}

// A policy that ranks the unblocked tasks. Without pre-emption a run goes
// on to the task's end; with it the best-ranked task runs every tick and
// the running one keeps the processor on a tie.
class TRankedPolicy : public TPolicy {
public:
    TRankedPolicy(TRank rank, bool preemptive, std::string reason)
        : rank_(std::move(rank)), preemptive_(preemptive), reason_(std::move(reason))
    {
    }

    TPolicyChoice choose(std::span<const TPolicyTask> listed, int running) override
    {
        const TPolicyTask* current = running >= 0 ? taskOfLane(listed, running) : nullptr;
        const TPolicyTask* best = bestOf(listed, rank_);
        if (current && !current->blocked && (!preemptive_ || rank_(*current) <= rank_(*best)))
            best = current;
        return {laneOf(best), laneOf(best ? bestOf(listed, rank_, best->lane) : nullptr)};
    }
    std::string reason() const override { return reason_; }

protected:
    TRank rank_;

private:
    bool preemptive_;
    std::string reason_;
};

// Priority with pre-emption, where a task that waits ("Готов") gains one
// priority for every `agingTicks` ticks it has waited since it last ran.
class TAgingPolicy : public TRankedPolicy {
public:
    explicit TAgingPolicy(int agingTicks)
        : TRankedPolicy([this](const TPolicyTask& task) { return -effectivePriority(task); }, true,
            "каждый такт выполняется задача с наибольшим приоритетом, к которому прибавлено по 1 за каждые "
                + std::to_string(agingTicks) + " тактов ожидания; вытесняет только строго больший"),
          agingTicks_(agingTicks)
    {
    }

    bool ran(std::span<const TPolicyTask> listed, int lane, bool) override
    {
        for (const TPolicyTask& task : listed) {
            int& waited = waitedOf(task.lane);
            waited = task.lane == lane ? 0 : waited + (task.blocked ? 0 : 1);
        }
        return true;
    }
    void left(int lane) override { waitedOf(lane) = 0; }

private:
    long long effectivePriority(const TPolicyTask& task) { return task.priority + waitedOf(task.lane) / agingTicks_; }
    int& waitedOf(int lane)
    {
        if (static_cast<std::size_t>(lane) >= waited_.size())
            waited_.resize(static_cast<std::size_t>(lane) + 1, 0);
        return waited_[static_cast<std::size_t>(lane)];
    }

    int agingTicks_;
    std::vector<int> waited_; // by lane
};

// Round robin: a queue in arrival order; a run lasts at most `quantum`
// ticks, then the task goes to the back. The running task is not queued;
// a blocked task leaves the queue and rejoins its back when unblocked.
class TRoundRobinPolicy : public TPolicy {
public:
    explicit TRoundRobinPolicy(int quantum) : quantum_(quantum) { }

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
        return "задачи выполняются по очереди в порядке прихода, не дольше " + std::to_string(quantum_)
            + " тактов подряд, затем в конец очереди";
    }

private:
    int quantum_;
    int used_ = 0; // ticks of the current run
    std::deque<int> queue_; // waiting unblocked tasks, the next first
};

long long byActionsLeft(const TPolicyTask& task)
{
    return task.remaining;
}

long long byPriority(const TPolicyTask& task)
{
    return -static_cast<long long>(task.priority);
}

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
        return std::make_unique<TRankedPolicy>(
            [](const TPolicyTask&) { return 0LL; }, false, "верхняя из незаблокированных задач выполняется до конца");
    case TPolicyKind::sjf:
        return std::make_unique<TRankedPolicy>(
            byActionsLeft, false, "задача с наименьшим числом оставшихся действий выполняется до конца");
    case TPolicyKind::stcf:
        return std::make_unique<TRankedPolicy>(byActionsLeft, true,
            "каждый такт выполняется задача с наименьшим числом оставшихся действий; при равенстве — "
            "выполнявшаяся");
    case TPolicyKind::roundRobin: return std::make_unique<TRoundRobinPolicy>(options.quantum);
    case TPolicyKind::priority:
        return std::make_unique<TRankedPolicy>(
            byPriority, false, "задача с наибольшим приоритетом выполняется до конца");
    case TPolicyKind::priorityPreemptive:
        return std::make_unique<TRankedPolicy>(byPriority, true,
            "каждый такт выполняется задача с наибольшим приоритетом; вытесняет только строго больший");
    case TPolicyKind::aging: return std::make_unique<TAgingPolicy>(options.agingTicks);
    }
    return nullptr;
}
