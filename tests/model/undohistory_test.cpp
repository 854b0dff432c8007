#include "journalledsession.h"
#include "scenario.h"
#include "scenarioplayer.h"
#include "taskstatistics.h"
#include "undohistory.h"

#include "gtestsupport.h"
#include "runstate.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Everything a window shows of a session, as one text.
std::string stateOf(const TScheduler& scheduler, bool ticking = false)
{
    std::string state = test_support::shownState(scheduler)
        + " ticking=" + std::to_string(scheduler.ticking() || ticking)
        + " running=" + std::to_string(scheduler.running()) + " current="
        + std::to_string(scheduler.running() ? scheduler.tasks().indexOf(scheduler.currentTask().get()) : -2) + "\n"
        + test_support::taskListState(scheduler);
    for (int row = 0; row < scheduler.log().rowCount(); ++row)
        state += test_support::logRowState(scheduler, row) + "\n";
    return state;
}

// What replaying `journal` into a fresh session, then stopping, shows.
// With the ticks off, as every return to a step leaves them.
std::string replayedState(const std::string& journal)
{
    TSession session;
    session.writeLogHeader();
    test_support::replayForReturn(session, parseScenario(journal));
    return stateOf(session.scheduler());
}

// A random run of the window's commands, ticks only while they run, steps
// by hand whether or not they do, with commands that fail (lines that are
// not listed) among them.
class TRandomRun {
public:
    explicit TRandomRun(unsigned seed) : random_(seed) { }

    void step(TSession& session)
    {
        const TScheduler& scheduler = session.scheduler();
        const int lines = scheduler.tasks().count();
        try {
            switch (pick(13)) {
            case 0:
            case 1: session.addTask("t" + std::to_string(pick(6)), pick(6) - 1, pick(5) - 1); break;
            case 2: session.removeLine(pick(lines + 1) - (pick(4) == 0 ? 1 : 0)); break;
            case 3:
                session.editLine(pick(lines + 1),
                    {pick(2) ? std::optional<std::string>("e" + std::to_string(pick(3))) : std::nullopt, pick(5) - 1,
                        pick(5), pick(3) == 0});
                break;
            case 4: session.start(); break;
            case 5: session.stop(); break;
            case 6: session.interrupt(); break;
            case 7: session.setInterval(static_cast<std::uint32_t>(pick(4) * 700)); break;
            case 8: session.step(TTimeOfDay::fromSecondsOfDay(second_)); break;
            default:
                if (pick(3) == 0)
                    second_ += 1 + pick(3);
                if (scheduler.ticking() && scheduler.interval() > 0)
                    session.tick(TTimeOfDay::fromSecondsOfDay(second_));
            }
        } catch (const std::exception&) {
        }
    }

private:
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

    std::mt19937 random_;
    std::uint32_t second_ = 3600;
};

// The last command applied, as the session told it.
class TLastApplied : public TSessionObserver {
public:
    void applied(const TSession&, const TCommand& command) override { last = command; }
    void failed(const TSession&, const TCommand&, std::string_view) override { }
    TCommand last;
};

// A run with its journal and history, and the journal as it stood after
// each step, which is what the run put back to that step must give.
class UndoHistory : public testing::TestWithParam<unsigned>, protected test_support::TJournalledSession {
protected:
    UndoHistory()
    {
        session.addObserver(&history);
        session.addObserver(&statistics);
        session.addObserver(&lastApplied);
    }

    void run(int commands)
    {
        TRandomRun run(GetParam());
        journalAfter.push_back(journal.text());
        for (int i = 0; i < commands; ++i) {
            const int ticksBefore = statistics.ticks();
            run.step(session);
            if (history.steps() == static_cast<std::int64_t>(journalAfter.size())) {
                journalAfter.push_back(journal.text());
                stepLines.push_back(scenarioLine(lastApplied.last));
            } else
                journalAfter.back() = journal.text(); // a failure, a stop or an empty tick joins the step before it
            if (statistics.ticks() > ticksBefore)
                tickSteps.push_back(history.steps());
            ASSERT_EQ(history.steps() + 1, static_cast<std::int64_t>(journalAfter.size()));
        }
    }

    void expectAtStep(std::int64_t step)
    {
        ASSERT_EQ(history.done(), step);
        const std::string& expected = journalAfter[static_cast<std::size_t>(step)];
        ASSERT_EQ(journal.text(), expected) << "at step " << step;
        ASSERT_EQ(stateOf(session.scheduler()), replayedState(expected)) << "at step " << step;
    }

    TUndoHistory history;
    TTaskStatistics statistics;
    std::vector<std::string> journalAfter;
    std::vector<std::int64_t> tickSteps; // the step each tick was, or ended the run of empty ticks it was in
    TLastApplied lastApplied;
    std::vector<std::string> stepLines; // what each step performed, as a scenario line
};

TEST_P(UndoHistory, UndoesEveryStepToTheStartAndRedoesThemAllBack)
{
    run(150);
    const bool ticking = session.scheduler().ticking();
    const std::string original = stateOf(session.scheduler());
    for (std::int64_t step = history.steps() - 1; step >= 0; --step) {
        history.goTo(session, step);
        expectAtStep(step);
    }
    for (std::int64_t step = 1; step <= history.steps(); ++step) {
        history.goTo(session, step);
        expectAtStep(step);
    }
    EXPECT_EQ(stateOf(session.scheduler(), ticking), original);
}

TEST_P(UndoHistory, JumpsBackAndForthToAnyStep)
{
    run(150);
    std::mt19937 random(GetParam());
    for (int jump = 0; jump < 30; ++jump) {
        const auto step = std::uniform_int_distribution<std::int64_t>(0, history.steps())(random);
        history.goTo(session, step);
        expectAtStep(step);
    }
}

TEST_P(UndoHistory, ACommandAfterAnUndoDropsWhatCouldBeRedone)
{
    run(120);
    const std::int64_t kept = history.steps() / 2;
    history.goTo(session, kept);
    session.setInterval(1234);
    EXPECT_EQ(history.steps(), kept + 1);
    EXPECT_FALSE(history.canRedo());
    journalAfter.resize(static_cast<std::size_t>(kept + 1));
    journalAfter.push_back(journal.text());
    EXPECT_TRUE(journal.text().ends_with("interval 1234\n"));
    history.goTo(session, 0);
    history.goTo(session, kept + 1);
    expectAtStep(kept + 1);
}

TEST_P(UndoHistory, TheStepAfterATickCountsTicksAsTheStatisticsDo)
{
    run(200);
    ASSERT_FALSE(tickSteps.empty());
    EXPECT_FALSE(history.stepAfterTick(0));
    EXPECT_FALSE(history.stepAfterTick(static_cast<std::int64_t>(tickSteps.size()) + 1));
    for (std::size_t tick = tickSteps.size(); tick-- > 0;) {
        EXPECT_EQ(history.stepAfterTick(static_cast<std::int64_t>(tick) + 1), tickSteps[tick]);
        history.goTo(session, tickSteps[tick]);
        expectAtStep(tickSteps[tick]);
    }
}

TEST_P(UndoHistory, TellsTheCommandOfEveryStep)
{
    run(200);
    EXPECT_FALSE(history.commandOfStep(0));
    EXPECT_FALSE(history.commandOfStep(history.steps() + 1));
    for (std::int64_t step = 1; step <= history.steps(); ++step) {
        std::optional<TCommand> command = history.commandOfStep(step);
        ASSERT_TRUE(command) << "step " << step;
        if (command->kind == TCommand::Kind::tick)
            command->ticks = 1; // one of a run of ticks
        EXPECT_EQ(scenarioLine(*command), stepLines[static_cast<std::size_t>(step - 1)]) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(RandomRuns, UndoHistory, testing::Values(1u, 2u, 3u, 17u, 42u, 2026u));

// A tick that finds the log full fails and switches the ticks off; the
// failure stays with the step before it, and is performed again with it.
TEST(UndoHistoryFailures, ATickFailedAtAFullLogIsKeptWithTheStepBeforeIt)
{
    test_support::TJournalledSession run;
    TUndoHistory history;
    run.session.addObserver(&history);
    for (int i = 0; i < 1000; ++i)
        run.session.addTask("t" + std::to_string(i), 1000000, 1 + i % 7);
    run.session.start();
    for (std::uint32_t tick = 0; run.session.scheduler().log().hasRoomFor(1000); ++tick)
        run.session.tick(TTimeOfDay::fromSecondsOfDay(7200 + tick / 16));
    const std::int64_t full = history.steps();
    EXPECT_ANY_THROW(run.session.tick(TTimeOfDay::fromSecondsOfDay(9000)));
    ASSERT_FALSE(run.session.scheduler().ticking());
    const std::string afterFailure = run.journal.text();
    ASSERT_TRUE(afterFailure.ends_with("stop\n"));
    EXPECT_EQ(history.steps(), full);
    run.session.setInterval(5);
    history.goTo(run.session, full);
    EXPECT_EQ(run.journal.text(), afterFailure);
    EXPECT_EQ(stateOf(run.session.scheduler()), replayedState(afterFailure));
    history.goTo(run.session, full - 1);
    history.goTo(run.session, full + 1);
    EXPECT_TRUE(run.journal.text().ends_with("stop\ninterval 5\n"));
}

TEST(UndoHistoryTicks, ConsecutiveTicksOfOneSecondShareAnEntry)
{
    TSession session;
    session.writeLogHeader();
    TUndoHistory history;
    session.addObserver(&history);
    session.addTask("a", 1000000, 1);
    session.start();
    session.tick({1, 0, 0});
    const std::size_t oneTick = history.memoryBytes();
    for (int i = 0; i < 500; ++i)
        session.tick({1, 0, 0});
    EXPECT_EQ(history.memoryBytes(), oneTick);
    EXPECT_EQ(history.steps(), 503);
    EXPECT_EQ(history.stepAfterTick(501), 503);
}

// Ticks whose times move on by the interval, as a replay's clock gives
// them (a second each at 1000 ms), share one entry however many there are,
// and go back and forward with their own times: the log and the journal
// come back as they were.
TEST(UndoHistoryTicks, TicksMovingOnByTheIntervalShareAnEntry)
{
    for (const bool listed : {false, true}) {
        test_support::TJournalledSession run;
        TUndoHistory history;
        run.session.addObserver(&history);
        if (listed)
            run.session.addTask("a", 1000000, 1);
        run.session.start();
        run.session.setInterval(1500);
        run.session.tick({1, 0, 0});
        const std::size_t oneTick = history.memoryBytes();
        for (int tick = 1; tick < 5000; ++tick)
            run.session.tick(TTimeOfDay::fromSecondsOfDay(3600 + tick * 3 / 2));
        EXPECT_EQ(history.memoryBytes(), oneTick) << listed;
        run.session.tick({9, 0, 0});
        const std::string state = stateOf(run.session.scheduler());
        const std::string text = run.journal.text();
        history.goTo(run.session, 2500);
        history.goTo(run.session, history.steps());
        EXPECT_EQ(stateOf(run.session.scheduler(), true), state) << listed;
        EXPECT_EQ(run.journal.text(), text) << listed;
    }
}

// What one step is, from the user's side: each one changes what is shown.
struct StepsCase : test_support::TNamedCase {
    const char* scenario;
    std::int64_t steps;
    int ticksAfterOneUndo;
    int rowsAfterOneUndo; // the header row included
};

class UndoSteps : public testing::TestWithParam<StepsCase> { };

TEST_P(UndoSteps, OneUndoGoesBackOneVisibleStep)
{
    TSession session;
    session.writeLogHeader();
    TUndoHistory history;
    TTaskStatistics statistics;
    session.addObserver(&history);
    session.addObserver(&statistics);
    TScenarioPlayer player(session, [](int, const std::string&) {});
    for (const TCommand& command : parseScenario(GetParam().scenario))
        player.perform(command);
    EXPECT_EQ(history.steps(), GetParam().steps);
    history.goTo(session, history.done() - 1);
    EXPECT_EQ(statistics.ticks(), GetParam().ticksAfterOneUndo);
    EXPECT_EQ(session.scheduler().log().rowCount(), GetParam().rowsAfterOneUndo);
    history.goTo(session, history.steps());
    EXPECT_EQ(history.done(), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoSteps,
    testing::Values(
        // A leaves on tick 3; ticks 4 to 15 log nothing.
        StepsCase {{"TicksOnAnEmptyListAreOneStep"}, "add A 2 1\ninterval 100\nstart\ntick 15\n", 7, 3, 4},
        StepsCase {{"EmptyTicksOfManySecondsAreOneStep"}, "add A 2 1\ninterval 700\nstart\ntick 15\n", 7, 3, 4},
        StepsCase {{"AStopIsNoStep"}, "add A 9 1\ninterval 100\nstart\ntick 2\nstop\n", 5, 1, 2},
        StepsCase {{"AStopAfterEmptyTicksIsNoStep"}, "add A 2 1\ninterval 100\nstart\ntick 6\nstop\n", 7, 3, 4},
        StepsCase {
            {"ACommandBetweenEmptyTicksEndsTheirRun"}, "interval 100\nstart\ntick 3\ninterval 200\ntick 3\n", 5, 3, 1},
        StepsCase {{"AFailedCommandLeavesTheRunWhole"}, "interval 100\nstart\ntick 3\nremove 4\ntick 3\n", 3, 0, 1},
        StepsCase {{"EveryTickThatLogsRowsIsAStep"}, "add A 9 1\ninterval 100\nstart\ntick 4\n", 7, 3, 4}),
    test_support::TCaseName());

} // namespace
