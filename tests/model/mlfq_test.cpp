// The multi-level feedback queue against the textbook: the figures of
// OSTEP's chapter on it (and the simulator it hands out, cpu-sched-mlfq),
// hand-worked runs of each part of the definition, and a plain restatement
// of the definition on random job lists with late arrivals, I/O, boosts
// and per-level slices.
//
// As in the textbook's time, tick t covers time t-1 to t: a job first run
// in tick f started at f-1, one whose last action is in tick L completes at
// L. Response = first run - arrival, turnaround = completion - arrival.

#include "comparison.h"
#include "mlfqoptions.h"
#include "policyrun.h"
#include "scenario.h"
#include "scenarioplayer.h"
#include "session.h"
#include "taskstatistics.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A policy run fed by a session whose own rule never ticks, so every task
// keeps its line in the window while the policy runs it: the window's
// commands reach the run through the session, the ticks straight.
class MlfqRun {
public:
    explicit MlfqRun(const TMlfqOptions& options) : run(TPolicyKind::mlfq, optionsWith(options), true)
    {
        session.writeLogHeader();
        session.addObserver(&run);
    }

    void add(const std::string& name, int actions) { session.addTask(name, actions, 1); }
    void setBlocked(const std::string& name, bool blocked) { session.editLine(lineOf(name), {{}, {}, {}, blocked}); }
    void setActions(const std::string& name, int actions) { session.editLine(lineOf(name), {{}, {}, actions, {}}); }
    void remove(const std::string& name) { session.removeLine(lineOf(name)); }
    void setPriority(const std::string& name, int priority) { session.editLine(lineOf(name), {{}, priority, {}, {}}); }
    void pause() { session.interrupt(); }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            TCommand command = commandOf(TCommand::Kind::tick);
            command.ticks = 1;
            command.time = TTimeOfDay::fromSecondsOfDay(run.ticks());
            run.applied(session, command);
        }
    }

    // Plays "add A 5", "block A", "unblock A", "actions A 2", "priority A 9", "remove A",
    // "pause" and "tick N", one a line.
    void play(const std::string& script)
    {
        std::istringstream lines(script);
        std::string word, name;
        int count = 0;
        while (lines >> word) {
            if (word == "pause")
                pause();
            else if (word == "tick" && lines >> count)
                tick(count);
            else if (word == "add" && lines >> name >> count)
                add(name, count);
            else if (word == "actions" && lines >> name >> count)
                setActions(name, count);
            else if (word == "priority" && lines >> name >> count)
                setPriority(name, count);
            else if ((word == "block" || word == "unblock" || word == "remove") && lines >> name)
                word == "remove" ? remove(name) : setBlocked(name, word == "block");
            else
                ADD_FAILURE() << "unreadable script word " << word;
        }
    }

    const TPolicyRecord& record(const std::string& name) const
    {
        for (const TPolicyRecord& record : run.records()) {
            if (record.task->name == name)
                return record;
        }
        throw std::out_of_range(name);
    }
    // The first letter of the task that ran in each tick, "-" for none.
    std::string runners() const
    {
        std::string text;
        for (int tick = 1; tick <= run.ticks(); ++tick)
            text += lane(tick) < 0 ? '-' : run.records()[static_cast<std::size_t>(lane(tick))].task->name[0];
        return text;
    }
    // The level of the task that ran in each tick, "-" for none.
    std::string levels() const
    {
        std::string text;
        for (int tick = 1; tick <= run.ticks(); ++tick)
            text += lane(tick) < 0 ? '-' : static_cast<char>('0' + run.levelAt(tick));
        return text;
    }

    TSession session;
    TPolicyRun run;

private:
    static TPolicyOptions optionsWith(const TMlfqOptions& mlfq)
    {
        TPolicyOptions options;
        options.mlfq = mlfq;
        return options;
    }
    static TCommand commandOf(TCommand::Kind kind)
    {
        TCommand command;
        command.kind = kind;
        return command;
    }
    int lane(int tick) const { return run.runnerAt(tick); }
    int lineOf(const std::string& name) const
    {
        const TTaskList& list = session.scheduler().tasks();
        for (int line = 0; line < list.count(); ++line) {
            if (list.taskAt(line)->name == name)
                return line;
        }
        throw std::out_of_range(name);
    }
};

TMlfqOptions mlfqOptions(
    int levels, std::vector<int> quanta, std::vector<int> allotments = {1}, int boost = 0, bool unblockToFront = false)
{
    return {levels, std::move(quanta), std::move(allotments), boost, unblockToFront};
}

// ---- The definition, part by part, worked out by hand.

struct DefinitionCase : test_support::TNamedCase {
    TMlfqOptions options;
    const char* script;
    const char* runners;
    const char* levels; // of the running task, 1 the top
};

class MlfqDefinition : public testing::TestWithParam<DefinitionCase> { };

TEST_P(MlfqDefinition, RunsTheTaskAndLevelTheDefinitionNames)
{
    MlfqRun run(GetParam().options);
    run.play(GetParam().script);
    EXPECT_EQ(run.runners(), GetParam().runners) << GetParam().script;
    EXPECT_EQ(run.levels(), GetParam().levels) << GetParam().script;
}

INSTANTIATE_TEST_SUITE_P(Parts, MlfqDefinition,
    testing::Values(DefinitionCase {{"UsedSliceMovesDownAndBottomKeeps"}, mlfqOptions(2, {2}), "add A 7 tick 8",
                        "AAAAAAA-", "1122222-"},
        DefinitionCase {{"AllotmentLeftRejoinsTheSameLevel"}, mlfqOptions(2, {2}, {2}), "add A 5 add B 5 tick 10",
            "AABBAABBAB", "1111111122"},
        DefinitionCase {
            {"PerLevelSlicesTopFirst"}, mlfqOptions(3, {1, 2, 3}), "add A 6 add B 3 tick 9", "ABAABBAAA", "112222333"},
        DefinitionCase {
            {"PerLevelAllotments"}, mlfqOptions(2, {1}, {2, 1}), "add A 4 add B 2 tick 6", "ABABAA", "111122"},
        DefinitionCase {{"HigherArrivalPreemptsAndTheSliceGoesOn"}, mlfqOptions(2, {3}),
            "add A 8 tick 4 add B 2 tick 7", "AAAABBAAAA-", "1112112222-"},
        DefinitionCase {
            {"PriorityIsNotUsed"}, mlfqOptions(1, {1}), "add A 2 add B 2 priority B 9 tick 4", "ABAB", "1111"},
        DefinitionCase {{"BlockJustBeforeTheSliceEndsKeepsTheLevel"}, mlfqOptions(2, {3}),
            "add A 6 add B 4 tick 2 block A tick 3 unblock A tick 5", "AABBBABAAA", "1111112222"},
        DefinitionCase {{"UnblockedJoinsTheBack"}, mlfqOptions(1, {2}),
            "add A 3 add B 3 add C 3 block B tick 1 unblock B tick 8", "AACCBBACB", "111111111"},
        DefinitionCase {{"UnblockedJoinsTheFront"}, mlfqOptions(1, {2}, {1}, 0, true),
            "add A 3 add B 3 add C 3 block B tick 1 unblock B tick 8", "ABBACCBAC", "111111111"},
        DefinitionCase {{"BoostLowestLevelFirstThenFullSlices"}, mlfqOptions(3, {1}, {1}, 5),
            "add A 9 add B 9 add C 9 tick 8", "ABCABABC", "11122111"},
        DefinitionCase {{"BoostLiftsABlockedTask"}, mlfqOptions(2, {2}, {1}, 4),
            "add A 9 add B 9 tick 3 block A tick 3 unblock A tick 4", "AABBBBAABB", "1111111111"},
        DefinitionCase {
            {"FinishedInItsLastTickLeaves"}, mlfqOptions(2, {2}), "add A 2 add B 3 tick 6", "AABBB-", "11112-"},
        DefinitionCase {
            {"PauseChangesNothing"}, mlfqOptions(2, {3}), "add A 4 add B 2 tick 1 pause tick 6", "AAABBA-", "111112-"},
        DefinitionCase {
            {"RemovedHeadGivesWay"}, mlfqOptions(2, {3}), "add A 4 add B 2 tick 1 remove A tick 3", "ABB-", "111-"},
        DefinitionCase {{"NewActionCountCountsFromThatTick"}, mlfqOptions(2, {3}),
            "add A 9 add B 2 tick 1 actions A 1 tick 4", "AABB-", "1111-"},
        DefinitionCase {{"EveryTaskBlockedRunsNothing"}, mlfqOptions(2, {3}),
            "add A 2 tick 1 block A tick 2 unblock A tick 2", "A--A-", "1--1-"}),
    test_support::TCaseName());

// ---- OSTEP's published figures, restated as job lists.

struct Job {
    int arrival;
    int length;
    int ioEvery = 0; // after every this many ticks run the job does I/O; 0: never
    int ioTime = 0;
};

struct JobFigures {
    int response;
    int turnaround;
    bool operator==(const JobFigures&) const = default;
};

void PrintTo(const JobFigures& f, std::ostream* os)
{
    *os << "{response " << f.response << ", turnaround " << f.turnaround << "}";
}

// The textbook's definition, restated apart from the model's: each level's
// queue is the order of the stamps its tasks got when they last joined it,
// a join at the front taking a stamp below every other. It plays the jobs
// in the textbook's time and writes down the commands a teacher would give
// the program for the same run: arrivals, and blocks and unblocks for I/O.
class TextbookMlfq {
public:
    struct Event {
        int time; // ticks done before it
        enum { arrive, block, unblock } kind;
        int job;
    };

    TextbookMlfq(const TMlfqOptions& options, std::vector<Job> jobs) : options_(options), jobs_(std::move(jobs))
    {
        state_.resize(jobs_.size());
        for (int time = 0; !allDone(); ++time) {
            if (time > 0)
                endTick(time);
            for (std::size_t job = 0; job < jobs_.size(); ++job) {
                if (state_[job].unblockAt == time)
                    unblock(job, time);
            }
            for (std::size_t job = 0; job < jobs_.size(); ++job) {
                if (jobs_[job].arrival == time)
                    arrive(job, time);
            }
            running_ = head();
            runners.push_back(running_);
            if (running_ >= 0 && !state_[static_cast<std::size_t>(running_)].firstRun)
                state_[static_cast<std::size_t>(running_)].firstRun = time;
        }
        runners.pop_back();
    }

    JobFigures figures(std::size_t job) const
    {
        return {*state_[job].firstRun - jobs_[job].arrival, state_[job].completion - jobs_[job].arrival};
    }

    std::vector<Event> events;
    std::vector<int> runners; // the job run in each tick, from tick 1; -1: none

private:
    struct State {
        bool present = false;
        bool done = false;
        bool ioWaiting = false;
        int unblockAt = -1;
        int left = 0;
        int level = 0;
        int sliceLeft = 0;
        int allotmentLeft = 0;
        long stamp = 0;
        int sinceIo = 0;
        std::optional<int> firstRun;
        int completion = 0;
    };

    bool allDone() const
    {
        return std::all_of(state_.begin(), state_.end(), [](const State& s) { return s.done; });
    }
    void fill(State& s, int level)
    {
        s.level = level;
        s.sliceLeft = options_.quantumAt(level);
        s.allotmentLeft = options_.allotmentAt(level);
    }
    void arrive(std::size_t job, int time)
    {
        State& s = state_[job];
        s.present = true;
        s.left = jobs_[job].length;
        fill(s, 0);
        s.stamp = ++back_;
        events.push_back({time, Event::arrive, static_cast<int>(job)});
    }
    void unblock(std::size_t job, int time)
    {
        State& s = state_[job];
        s.ioWaiting = false;
        s.unblockAt = -1;
        s.stamp = options_.unblockToFront ? --front_ : ++back_;
        events.push_back({time, Event::unblock, static_cast<int>(job)});
    }
    int head() const
    {
        int best = -1;
        for (std::size_t job = 0; job < state_.size(); ++job) {
            const State& s = state_[job];
            if (!s.present || s.done || s.ioWaiting)
                continue;
            const State* b = best < 0 ? nullptr : &state_[static_cast<std::size_t>(best)];
            if (!b || s.level < b->level || (s.level == b->level && s.stamp < b->stamp))
                best = static_cast<int>(job);
        }
        return best;
    }
    void endTick(int time)
    {
        if (running_ >= 0)
            spend(static_cast<std::size_t>(running_), time);
        if (options_.boost > 0 && time % options_.boost == 0)
            boost();
    }
    void spend(std::size_t job, int time)
    {
        State& s = state_[job];
        if (--s.left == 0) {
            s.done = true;
            s.completion = time;
            return;
        }
        if (--s.sliceLeft == 0) {
            if (--s.allotmentLeft > 0)
                s.sliceLeft = options_.quantumAt(s.level);
            else
                fill(s, std::min(s.level + 1, options_.levels - 1));
            s.stamp = ++back_;
        }
        if (jobs_[job].ioEvery > 0 && ++s.sinceIo == jobs_[job].ioEvery) {
            s.sinceIo = 0;
            s.ioWaiting = true;
            s.unblockAt = time + jobs_[job].ioTime;
            events.push_back({time, Event::block, static_cast<int>(job)});
        }
    }
    void boost()
    {
        std::vector<std::size_t> lifted;
        for (std::size_t job = 0; job < state_.size(); ++job) {
            const State& s = state_[job];
            if (s.present && !s.done && !s.ioWaiting && s.level > 0)
                lifted.push_back(job);
        }
        std::sort(lifted.begin(), lifted.end(), [&](std::size_t a, std::size_t b) {
            return state_[a].level != state_[b].level ? state_[a].level > state_[b].level
                                                      : state_[a].stamp < state_[b].stamp;
        });
        for (const std::size_t job : lifted)
            state_[job].stamp = ++back_;
        for (State& s : state_) {
            if (s.present && !s.done)
                fill(s, 0);
        }
    }

    TMlfqOptions options_;
    std::vector<Job> jobs_;
    std::vector<State> state_;
    int running_ = -1;
    long back_ = 0;
    long front_ = 0;
};

// The program given the textbook's commands for the same jobs.
struct ProgramRun {
    ProgramRun(const TMlfqOptions& options, const std::vector<Job>& jobs, const TextbookMlfq& textbook) : run(options)
    {
        int done = 0;
        for (const TextbookMlfq::Event& event : textbook.events) {
            run.tick(event.time - done);
            done = event.time;
            const std::string name = "J" + std::to_string(event.job);
            if (event.kind == TextbookMlfq::Event::arrive)
                run.add(name, jobs.at(static_cast<std::size_t>(event.job)).length);
            else
                run.setBlocked(name, event.kind == TextbookMlfq::Event::block);
        }
        run.tick(static_cast<int>(textbook.runners.size()) - done);
    }
    JobFigures figures(int job) const
    {
        const TPolicyRecord& record = run.record("J" + std::to_string(job));
        return {*record.firstRunAtTick - 1 - record.addedAtTick, *record.leftAtTick - record.addedAtTick};
    }
    std::vector<int> timeline() const
    {
        std::vector<int> jobs;
        for (int tick = 1; tick <= run.run.ticks(); ++tick) {
            const int lane = run.run.runnerAt(tick);
            jobs.push_back(
                lane < 0 ? -1 : std::stoi(run.run.records()[static_cast<std::size_t>(lane)].task->name.substr(1)));
        }
        return jobs;
    }

    MlfqRun run;
};

struct PublishedCase : test_support::TNamedCase {
    TMlfqOptions options;
    std::vector<Job> jobs;
    std::vector<JobFigures> perJob;
    std::map<int, int> levelAtTick; // the running task's level (1 the top) in some ticks of the figure
};

class MlfqPublishedFigures : public testing::TestWithParam<PublishedCase> { };

TEST_P(MlfqPublishedFigures, AreGivenExactly)
{
    const PublishedCase& c = GetParam();
    const TextbookMlfq textbook(c.options, c.jobs);
    const ProgramRun program(c.options, c.jobs, textbook);
    for (std::size_t job = 0; job < c.perJob.size(); ++job) {
        EXPECT_EQ(textbook.figures(job), c.perJob[job]) << "restatement, job " << job;
        EXPECT_EQ(program.figures(static_cast<int>(job)), c.perJob[job]) << "program, job " << job;
    }
    for (const auto& [tick, level] : c.levelAtTick)
        EXPECT_EQ(program.run.run.levelAt(tick), level) << "tick " << tick;
}

INSTANTIATE_TEST_SUITE_P(OstepChapter, MlfqPublishedFigures,
    testing::Values(
        // The chapter's "long-running job over time": three queues, slices of
        // 10; the job spends one slice at the top, one in the middle, the
        // rest at the bottom.
        PublishedCase {{"LongRunningJob"}, mlfqOptions(3, {10}), {{0, 200}}, {{0, 200}},
            {{1, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}, {200, 3}}},
        // "Along came an interactive job": B (20) arrives at 100 while A is
        // at the bottom, runs at once and ends in two slices, at 120.
        PublishedCase {{"AlongCameAnInteractiveJob"}, mlfqOptions(3, {10}), {{0, 200}, {100, 20}}, {{0, 220}, {0, 20}},
            {{100, 3}, {101, 1}, {110, 1}, {111, 2}, {120, 2}, {121, 3}}},
        // "Lower priority, longer quanta": slices of 10, 20 and 40 ms; the two
        // jobs run 20 ms at the top, 40 in the middle, then 40 at a time.
        PublishedCase {{"LongerQuantaLower"}, mlfqOptions(3, {10, 20, 40}), {{0, 150}, {0, 150}}, {{0, 260}, {10, 300}},
            {{10, 1}, {20, 1}, {21, 2}, {60, 2}, {61, 3}, {140, 3}}}),
    test_support::TCaseName());

// ---- Random job lists against the restatement.

struct RandomSetup : test_support::TNamedCase {
    TMlfqOptions options;
};

class MlfqRandomJobLists : public testing::TestWithParam<RandomSetup> { };

TEST_P(MlfqRandomJobLists, GiveTheRestatedFiguresAndTimeline)
{
    const TMlfqOptions& options = GetParam().options;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        std::vector<Job> jobs(static_cast<std::size_t>(pick(1, 5)));
        for (Job& job : jobs) {
            job = {pick(0, 1) ? 0 : pick(1, 40), pick(1, 40)};
            if (pick(0, 2) == 0)
                job.ioEvery = pick(1, 12), job.ioTime = pick(1, 8);
        }
        const TextbookMlfq textbook(options, jobs);
        const ProgramRun program(options, jobs, textbook);
        ASSERT_EQ(program.timeline(), textbook.runners) << "seed " << seed;
        for (std::size_t job = 0; job < jobs.size(); ++job)
            ASSERT_EQ(program.figures(static_cast<int>(job)), textbook.figures(job))
                << "seed " << seed << ", job " << job;
    }
}

INSTANTIATE_TEST_SUITE_P(Definition, MlfqRandomJobLists,
    testing::Values(RandomSetup {{"Defaults"}, {}}, RandomSetup {{"OneLevelIsRoundRobin"}, mlfqOptions(1, {3})},
        RandomSetup {{"FourLevelsPerLevelSlices"}, mlfqOptions(4, {1, 2, 4, 8})},
        RandomSetup {{"PerLevelAllotments"}, mlfqOptions(3, {2, 3, 5}, {3, 2, 1})},
        RandomSetup {{"BoostEvery15"}, mlfqOptions(3, {2, 4, 6}, {1}, 15)},
        RandomSetup {{"BoostEvery7UnblockToFront"}, mlfqOptions(3, {3}, {2}, 7, true)},
        RandomSetup {{"UnblockToFront"}, mlfqOptions(2, {4, 2}, {1, 2}, 0, true)}),
    test_support::TCaseName());

// ---- Settings that cannot be used.

struct OptionsCase : test_support::TNamedCase {
    TMlfqOptions options;
    const char* option; // the one the message must name, or "" for none
};

class MlfqSettings : public testing::TestWithParam<OptionsCase> { };

TEST_P(MlfqSettings, AreRefusedNamingTheOption)
{
    const std::optional<std::string> error = mlfqOptionsError(GetParam().options);
    if (std::string(GetParam().option).empty()) {
        EXPECT_EQ(error, std::nullopt);
        return;
    }
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->starts_with(std::string(GetParam().option) + ": ")) << *error;
}

INSTANTIATE_TEST_SUITE_P(Values, MlfqSettings,
    testing::Values(OptionsCase {{"Defaults"}, {}, ""},
        OptionsCase {{"OnePerLevel"}, mlfqOptions(2, {1, 2}, {3, 4}, 5), ""},
        OptionsCase {{"NoLevels"}, mlfqOptions(0, {1}), "--levels"},
        OptionsCase {{"NegativeLevels"}, mlfqOptions(-2, {1}), "--levels"},
        OptionsCase {{"ZeroQuantum"}, mlfqOptions(3, {0}), "--quantum"},
        OptionsCase {{"NegativeQuantumInList"}, mlfqOptions(3, {1, -1, 2}), "--quantum"},
        OptionsCase {{"QuantaShortOfLevels"}, mlfqOptions(3, {1, 2}), "--quantum"},
        OptionsCase {{"QuantaBeyondLevels"}, mlfqOptions(2, {1, 2, 3}), "--quantum"},
        OptionsCase {{"ZeroAllotment"}, mlfqOptions(2, {1}, {1, 0}), "--allotment"},
        OptionsCase {{"AllotmentsShortOfLevels"}, mlfqOptions(3, {1}, {1, 1}), "--allotment"},
        OptionsCase {{"NegativeBoost"}, mlfqOptions(3, {1}, {1}, -1), "--boost"}),
    test_support::TCaseName());

} // namespace

namespace {

// New settings for the comparison's mlfq row: replayed from the history,
// it is the run a policy with those settings heard from the start, and it
// stays so as the session goes on.
TEST(MlfqComparison, NewSettingsReplayTheHistoryAndFollowTheSession)
{
    const std::string before = "add A 9 1\nadd B 4 2\nstart\ntick 3\nedit 1 blocked=yes\ntick 2\nadd C 5 1\n"
                               "edit 1 blocked=no\ntick 4\npause\ntick 2\n";
    const std::string after = "add D 6 3\ntick 3\nremove 0\ntick 9\n";
    const TMlfqOptions options = mlfqOptions(2, {1, 3}, {2, 1}, 7, true);
    TPolicyOptions fresh;
    fresh.mlfq = options;
    TSession session;
    TTaskStatistics statistics;
    TComparison comparison(statistics, {});
    TPolicyRun expected(TPolicyKind::mlfq, fresh);
    session.addObserver(&statistics);
    session.addObserver(&comparison);
    session.addObserver(&expected);
    TScenarioPlayer player(session, {});
    const std::vector<TCommand> history = parseScenario(before);
    for (const TCommand& command : history)
        player.perform(command);
    const int row = static_cast<int>(std::find(std::begin(allPolicies), std::end(allPolicies), TPolicyKind::mlfq)
                        - std::begin(allPolicies))
        + 1;
    const auto timeline = [](const TPolicyRun& run) {
        std::vector<int> lanes;
        for (int tick = 1; tick <= run.ticks(); ++tick)
            lanes.push_back(run.runnerAt(tick) * 10 + run.levelAt(tick));
        return lanes;
    };
    ASSERT_NE(timeline(comparison.policyRun(row)), timeline(expected)) << "the settings must make a difference";
    comparison.setMlfqOptions(options, history);
    EXPECT_EQ(timeline(comparison.policyRun(row)), timeline(expected));
    for (const TCommand& command : parseScenario(after))
        player.perform(command);
    EXPECT_EQ(timeline(comparison.policyRun(row)), timeline(expected));
    EXPECT_EQ(comparison.rows()[static_cast<std::size_t>(row)].name, "mlfq");
    EXPECT_EQ(comparison.mlfqOptions().quanta, options.quanta);
}

} // namespace
