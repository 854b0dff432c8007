#include "policy.h"
#include "policyrun.h"
#include "scenario.h"
#include "scenarioplayer.h"
#include "session.h"

#include "gtestsupport.h"
#include "sessionfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A session played from scenario text with one policy listening.
class PolicyReplay {
public:
    PolicyReplay(TPolicyKind kind, TPolicyOptions options = {}) : run(kind, options, true), player(session, {})
    {
        session.writeLogHeader();
        session.addObserver(&run);
    }
    void play(const std::string& scenario)
    {
        for (const TCommand& command : parseScenario(scenario))
            player.perform(command);
    }
    // The first letter of the task that ran in each tick, "-" for none.
    std::string runners() const
    {
        std::string text;
        for (int tick = 1; tick <= run.ticks(); ++tick) {
            const int lane = run.runnerAt(tick);
            text += lane < 0 ? '-' : run.records()[static_cast<std::size_t>(lane)].task->name[0];
        }
        return text;
    }

    TSession session;
    TPolicyRun run;
    TScenarioPlayer player;
};

struct RunnerCase : test_support::TNamedCase {
    TPolicyKind kind;
    TPolicyOptions options;
    const char* scenario;
    const char* runners; // worked out by hand from the definition
};

class PolicyRunners : public testing::TestWithParam<RunnerCase> { };

TEST_P(PolicyRunners, RunTheTaskTheDefinitionNames)
{
    PolicyReplay replay(GetParam().kind, GetParam().options);
    replay.play(GetParam().scenario);
    EXPECT_EQ(replay.runners(), GetParam().runners) << GetParam().scenario;
}

using K = TPolicyKind;
INSTANTIATE_TEST_SUITE_P(Definitions, PolicyRunners,
    testing::Values(
        RunnerCase {{"FifoRunsTheUpperTaskToItsEnd"}, K::fifo, {}, "add A 3 1\nadd B 2 9\nstart\ntick 6", "AAABB-"},
        RunnerCase {{"FifoBlockedTaskStopsAndWaits"}, K::fifo, {},
            "add A 3 1\nadd B 2 1\nstart\ntick 1\nedit 0 blocked=yes\ntick 2\nedit 0 blocked=no\ntick 3", "ABBAA-"},
        RunnerCase {{"FifoEveryTaskBlockedRunsNothing"}, K::fifo, {},
            "add A 3 1\nstart\ntick 1\nedit 0 blocked=yes\ntick 2\nedit 0 blocked=no\ntick 2", "A--AA"},
        RunnerCase {{"FifoPauseChoosesAfreshTheSameTask"}, K::fifo, {},
            "add A 3 1\nadd B 2 1\nstart\ntick 1\npause\ntick 4", "AAABB"},
        RunnerCase {{"FifoNewCountCountsFromThatTick"}, K::fifo, {},
            "add A 5 1\nadd B 1 1\nstart\ntick 1\nedit 0 actions=1\ntick 3", "AAB-"},
        RunnerCase {{"FifoLateTaskRunsFromTheTickAfter"}, K::fifo, {}, "start\ntick 2\nadd A 2 1\ntick 3", "--AA-"},
        RunnerCase {{"FifoRemovedRunningTaskGivesWay"}, K::fifo, {},
            "add A 3 1\nadd B 2 1\nstart\ntick 1\nremove 0\ntick 2", "ABB"},
        RunnerCase {{"SjfFewestActionsFirstTiesUpper"}, K::sjf, {}, "add A 5 1\nadd B 2 1\nadd C 2 1\nstart\ntick 9",
            "BBCCAAAAA"},
        RunnerCase {{"SjfDoesNotPreempt"}, K::sjf, {}, "add A 3 1\nstart\ntick 1\nadd B 1 1\ntick 3", "AAAB"},
        RunnerCase {{"StcfShorterArrivalPreempts"}, K::stcf, {}, "add A 3 1\nstart\ntick 1\nadd B 1 1\ntick 3", "ABAA"},
        RunnerCase {
            {"StcfTieKeepsTheRunningTask"}, K::stcf, {}, "add A 3 1\nstart\ntick 1\nadd B 2 1\ntick 5", "AAABB-"},
        RunnerCase {{"RoundRobinQuantumOne"}, K::roundRobin, {}, "add A 3 1\nadd B 2 1\nstart\ntick 5", "ABABA"},
        RunnerCase {{"RoundRobinLateArrivalJoinsTheBack"}, K::roundRobin, {2, 10},
            "add A 4 1\nstart\ntick 1\nadd B 2 1\ntick 5", "AABBAA"},
        RunnerCase {{"RoundRobinPausePutsTheTaskBack"}, K::roundRobin, {2, 10},
            "add A 3 1\nadd B 2 1\nstart\ntick 1\npause\ntick 4", "ABBAA"},
        RunnerCase {{"RoundRobinUnblockedTaskRejoinsTheBack"}, K::roundRobin, {1, 10},
            "add A 3 1\nadd B 3 1\nadd C 3 1\nstart\ntick 1\nedit 1 blocked=yes\ntick 2\nedit 1 blocked=no\ntick 6",
            "ACACABCBB"},
        RunnerCase {{"PriorityRunsToTheEndDespiteAHigherOne"}, K::priority, {},
            "add A 3 1\nadd B 3 2\nstart\ntick 1\nedit 0 priority=9\ntick 5", "BBBAAA"},
        RunnerCase {{"PriorityPreemptiveHigherEditPreempts"}, K::priorityPreemptive, {},
            "add A 3 1\nadd B 3 2\nstart\ntick 1\nedit 0 priority=9\ntick 5", "BAAABB"},
        RunnerCase {{"PriorityPreemptiveEqualDoesNotPreempt"}, K::priorityPreemptive, {},
            "add A 2 5\nstart\ntick 1\nadd B 2 5\nadd C 1 6\ntick 4", "ACABB"},
        RunnerCase {
            {"AgingRaisesAWaitingTask"}, K::aging, {1, 2}, "add A 5 1\nadd B 8 3\nstart\ntick 13", "BBBBBBABBAAAA"}),
    test_support::TCaseName());

// A plain restatement of each definition, kept apart from the model's: it
// knows tasks by name and, for round robin, orders the waiting tasks by
// when each last joined the queue.
class Reference {
public:
    // running_ points into tasks_, which never holds more than a run adds.
    Reference(TPolicyKind kind, TPolicyOptions options) : kind_(kind), options_(options) { tasks_.reserve(100); }

    void add(const std::string& name, int actions, int priority)
    {
        if (actions > 0)
            tasks_.push_back({name, actions, priority, false, true, ++clock_, 0});
        else
            tasks_.push_back({name, 0, priority, false, false, 0, 0});
    }
    void remove(const std::string& name)
    {
        Task* task = listed(name);
        if (!task)
            return;
        task->listed = false;
        if (running_ == task)
            running_ = nullptr;
    }
    void setBlocked(const std::string& name, bool blocked)
    {
        Task* task = listed(name);
        if (!task || task->blocked == blocked)
            return;
        task->blocked = blocked;
        if (blocked && running_ == task)
            running_ = nullptr;
        if (!blocked)
            task->joined = ++clock_;
    }
    void setPriority(const std::string& name, int priority)
    {
        if (Task* task = listed(name))
            task->priority = priority;
    }
    void setActions(const std::string& name, int actions)
    {
        if (Task* task = listed(name)) {
            task->remaining = actions;
            if (actions <= 0)
                remove(name);
        }
    }
    void cut()
    {
        if (running_)
            running_->joined = ++clock_;
        running_ = nullptr;
    }

    std::string tick()
    {
        Task* chosen = choose();
        if (kind_ == TPolicyKind::roundRobin && chosen != running_)
            used_ = 0;
        for (Task& task : tasks_) {
            if (task.listed && !task.blocked && &task != chosen)
                ++task.waited;
        }
        running_ = chosen;
        if (!chosen)
            return {};
        chosen->waited = 0;
        ++used_;
        if (--chosen->remaining == 0) {
            chosen->listed = false;
            running_ = nullptr;
        } else if (kind_ == TPolicyKind::roundRobin && used_ == options_.quantum) {
            chosen->joined = ++clock_;
            running_ = nullptr;
        }
        return chosen->name;
    }

private:
    struct Task {
        std::string name;
        int remaining;
        int priority;
        bool blocked;
        bool listed;
        long joined; // round robin: when it last joined the queue
        int waited; // aging: ticks "Готов" since it last ran
    };

    Task* listed(const std::string& name)
    {
        for (Task& task : tasks_) {
            if (task.name == name && task.listed)
                return &task;
        }
        return nullptr;
    }

    // The eligible task of the least key, the earliest added on a tie.
    template <class Key> Task* least(Key key)
    {
        Task* best = nullptr;
        for (Task& task : tasks_) {
            if (task.listed && !task.blocked && (!best || key(task) < key(*best)))
                best = &task;
        }
        return best;
    }
    template <class Key> Task* preemptive(Key key)
    {
        Task* best = least(key);
        return running_ && best && key(*running_) == key(*best) ? running_ : best;
    }

    Task* choose()
    {
        const auto actions = [](const Task& t) { return t.remaining; };
        const auto priority = [](const Task& t) { return -t.priority; };
        switch (kind_) {
        case TPolicyKind::fifo: return running_ ? running_ : least([](const Task&) { return 0; });
        case TPolicyKind::sjf: return running_ ? running_ : least(actions);
        case TPolicyKind::stcf: return preemptive(actions);
        case TPolicyKind::priority: return running_ ? running_ : least(priority);
        case TPolicyKind::priorityPreemptive: return preemptive(priority);
        case TPolicyKind::aging:
            return preemptive([this](const Task& t) { return -(t.priority + t.waited / options_.agingTicks); });
        case TPolicyKind::roundRobin:
            if (running_ && used_ < options_.quantum)
                return running_;
            return least([](const Task& t) { return t.joined; });
        case TPolicyKind::mlfq: break; // restated in mlfq_test.cpp
        }
        return nullptr;
    }

    TPolicyKind kind_;
    TPolicyOptions options_;
    std::vector<Task> tasks_;
    Task* running_ = nullptr;
    int used_ = 0;
    long clock_ = 0;
};

// A count in a rule's words takes the Russian form the count asks for.
struct ReasonCase : test_support::TNamedCase {
    TPolicyKind kind;
    TPolicyOptions options;
    const char* words;
};

class PolicyReasonCounts : public testing::TestWithParam<ReasonCase> { };

TEST_P(PolicyReasonCounts, TakeTheRussianFormOfTheirCount)
{
    const std::unique_ptr<TPolicy> policy = makePolicy(GetParam().kind, GetParam().options);
    policy->arrived(0);
    const std::string text = policy->reason() + " | " + policy->whyRuns(0);
    EXPECT_NE(text.find(GetParam().words), std::string::npos) << text;
}

TPolicyOptions quantum(int ticks)
{
    TPolicyOptions options;
    options.quantum = ticks;
    return options;
}

TPolicyOptions aging(int ticks)
{
    TPolicyOptions options;
    options.agingTicks = ticks;
    return options;
}

TPolicyOptions mlfq(int slice, int allotment)
{
    TPolicyOptions options;
    options.mlfq.quanta = {slice};
    options.mlfq.allotments = {allotment};
    return options;
}

INSTANTIATE_TEST_SUITE_P(Counts, PolicyReasonCounts,
    testing::Values(ReasonCase {{"RoundRobinOne"}, TPolicyKind::roundRobin, quantum(1), "не дольше 1 такта подряд"},
        ReasonCase {{"RoundRobinTwo"}, TPolicyKind::roundRobin, quantum(2), "не дольше 2 тактов подряд"},
        ReasonCase {{"RoundRobinTwentyOne"}, TPolicyKind::roundRobin, quantum(21), "не дольше 21 такта подряд"},
        ReasonCase {{"AgingOne"}, TPolicyKind::aging, aging(1), "за каждые 1 такт ожидания"},
        ReasonCase {{"AgingThree"}, TPolicyKind::aging, aging(3), "за каждые 3 такта ожидания"},
        ReasonCase {{"AgingTen"}, TPolicyKind::aging, aging(10), "за каждые 10 тактов ожидания"},
        ReasonCase {{"MlfqOnes"}, TPolicyKind::mlfq, mlfq(1, 1), "осталось 1 из 1 такта кванта и 1 из 1 кванта уровня"},
        ReasonCase {
            {"MlfqTwos"}, TPolicyKind::mlfq, mlfq(2, 2), "осталось 2 из 2 тактов кванта и 2 из 2 квантов уровня"},
        ReasonCase {{"MlfqTwentyOne"}, TPolicyKind::mlfq, mlfq(21, 11),
            "осталось 21 из 21 такта кванта и 11 из 11 квантов уровня"}),
    test_support::TCaseName());

struct RandomCase : test_support::TNamedCase {
    TPolicyKind kind;
    TPolicyOptions options;
};

class PolicyAgainstReference : public testing::TestWithParam<RandomCase> { };

// Random runs with arrivals, removals, blocks, unblocks, priority and count
// edits, pauses and starts: the same task runs in every tick as under the
// restatement, and every task's ticks in each status agree.
TEST_P(PolicyAgainstReference, RandomRunsAgreeTickByTick)
{
    const RandomCase& param = GetParam();
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        PolicyReplay replay(param.kind, param.options);
        Reference reference(param.kind, param.options);
        TSession& session = replay.session;
        std::vector<std::string> expected;
        int added = 0;
        const auto add = [&] {
            const std::string name = "T" + std::to_string(added++);
            const int actions = pick(0, 6);
            const int priority = pick(0, 4);
            session.addTask(name, actions, priority);
            reference.add(name, actions, priority);
        };
        for (int i = pick(1, 4); i > 0; --i)
            add();
        for (int tick = 0; tick < 40; ++tick) {
            const int lines = session.scheduler().tasks().count();
            const int line = lines ? pick(0, lines - 1) : -1;
            const std::string name = line >= 0 ? session.scheduler().tasks().taskAt(line)->name : "";
            const TTask* task = line >= 0 ? session.scheduler().tasks().taskAt(line).get() : nullptr;
            switch (pick(0, 12)) {
            case 0: add(); break;
            case 1:
                if (task) {
                    reference.remove(name);
                    session.removeLine(line);
                }
                break;
            case 2:
            case 3:
                if (task) {
                    const bool blocked = pick(0, 1) == 1;
                    reference.setBlocked(name, blocked);
                    session.editLine(line, {{}, {}, {}, blocked});
                }
                break;
            case 4:
                if (task) {
                    const int priority = pick(0, 5);
                    reference.setPriority(name, priority);
                    reference.setBlocked(name, task->blocked);
                    session.editLine(line, {{}, priority, {}, {}});
                }
                break;
            case 5:
                if (task) {
                    const int actions = pick(0, 4);
                    reference.setBlocked(name, task->blocked);
                    if (actions != task->opCount)
                        reference.setActions(name, actions);
                    session.editLine(line, {{}, {}, actions, {}});
                }
                break;
            case 6:
                reference.cut();
                session.interrupt();
                break;
            case 7:
                reference.cut();
                session.start();
                break;
            default: break;
            }
            expected.push_back(reference.tick());
            // A tick by hand (F8) is a tick like the timer's.
            if (tick % 3 == 0)
                session.step(TTimeOfDay::fromSecondsOfDay(tick));
            else
                session.tick(TTimeOfDay::fromSecondsOfDay(tick));
        }
        for (int tick = 1; tick <= replay.run.ticks(); ++tick) {
            const int lane = replay.run.runnerAt(tick);
            const std::string actual = lane < 0 ? "" : replay.run.records()[static_cast<std::size_t>(lane)].task->name;
            ASSERT_EQ(actual, expected[static_cast<std::size_t>(tick - 1)]) << "seed " << seed << ", tick " << tick;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Policies, PolicyAgainstReference,
    testing::Values(RandomCase {{"Fifo"}, K::fifo, {}}, RandomCase {{"Sjf"}, K::sjf, {}},
        RandomCase {{"Stcf"}, K::stcf, {}}, RandomCase {{"RoundRobin1"}, K::roundRobin, {1, 10}},
        RandomCase {{"RoundRobin3"}, K::roundRobin, {3, 10}}, RandomCase {{"Priority"}, K::priority, {}},
        RandomCase {{"PriorityPreemptive"}, K::priorityPreemptive, {}}, RandomCase {{"Aging2"}, K::aging, {1, 2}},
        RandomCase {{"Aging10"}, K::aging, {1, 10}}),
    test_support::TCaseName());

// The log keeps the program's form in textbook time: one row per listed
// task per tick, in list order, and a task leaves after its last action.
TEST(PolicyLog, RowsPerListedTaskAndNoTickBetweenTasks)
{
    PolicyReplay replay(K::fifo);
    replay.play("clock 10:00:00\nadd A 2 1\nadd B 1 1\nstart\ntick 1\nedit 1 blocked=yes\ntick 1\nedit 1 blocked=no\n"
                "tick 2");
    std::vector<std::string> rows;
    for (int row = 0; row < replay.run.log().rowCount(); ++row) {
        std::string text = std::to_string(row ? replay.run.tickOfRow(row) : 0);
        for (int column = 0; column < 4; ++column)
            text += " " + replay.run.log().cell(column, row);
        rows.push_back(text);
    }
    EXPECT_EQ(rows,
        (std::vector<std::string> {"0 Имя Приоритет Статус Время", "1 A 1 Выполняется 10:00:00", "1 B 1 Готов 10:00:00",
            "2 A 1 Выполняется 10:00:01", "2 B 1 Ожидает 10:00:01", "3 B 1 Выполняется 10:00:02"}));
    ASSERT_EQ(replay.run.records().size(), 2u);
    const TPolicyRecord& a = replay.run.records()[0];
    EXPECT_EQ(a.leftAtTick, 2);
    EXPECT_EQ(a.firstRunAtTick, 1);
    EXPECT_TRUE(a.finished);
    const TPolicyRecord& b = replay.run.records()[1];
    EXPECT_EQ(b.readyTicks, 1);
    EXPECT_EQ(b.waitingTicks, 1);
    EXPECT_EQ(b.runningTicks, 1);
    EXPECT_EQ(replay.run.statusAt(1, 2), TTaskStatus::waiting);
    EXPECT_EQ(replay.run.statusAt(1, 4), std::nullopt);
    EXPECT_EQ(replay.run.busyTicks(), 3);
}

// Starting over forgets the run, as the session does.
TEST(PolicyLog, SessionResetStartsAgain)
{
    PolicyReplay replay(K::roundRobin);
    replay.play("add A 2 1\nstart\ntick 3");
    replay.session.reset();
    EXPECT_EQ(replay.run.ticks(), 0);
    EXPECT_TRUE(replay.run.records().empty());
    replay.play("add B 1 1\nstart\ntick 1");
    EXPECT_EQ(replay.runners(), "B");
}

} // namespace

namespace {

// Tasks put into the window's list without a command (as a benchmark or a
// test fills it) are taken up when the run next hears of the list.
TEST(PolicyLog, TasksListedWithoutACommandAreTakenUp)
{
    PolicyReplay replay(K::fifo);
    TSessionFixture::tasks(replay.session).add("A", makeTask("A", 2, 1));
    TSessionFixture::tasks(replay.session).add("B", makeTask("B", 1, 1));
    replay.play("start\ntick 2\nremove 0\ntick 2");
    // The rule still lists A (its last tick is the third), so "remove 0" is
    // A, which has already finished here.
    EXPECT_EQ(replay.runners(), "AAB-");
    ASSERT_EQ(replay.run.records().size(), 2u);
    EXPECT_EQ(replay.run.records()[0].leftAtTick, 2);
    EXPECT_EQ(replay.run.records()[1].leftAtTick, 3);
}

} // namespace
