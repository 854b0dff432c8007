// A return to a step that goes on from a saved moment of the run must
// leave the run, the journal, the statistics and the comparison exactly as
// a replay of the run from its start to that step does.
#include "comparison.h"
#include "journalledsession.h"
#include "runstate.h"
#include "scenario.h"
#include "taskstatistics.h"
#include "undohistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::string numberOr(const std::optional<int>& value)
{
    return value ? std::to_string(*value) : "-";
}

// Everything the window and the analysis window show of a run, as one text.
std::string stateOf(const TSession& session, const TTaskStatistics& statistics, const TComparison& comparison)
{
    const TScheduler& scheduler = session.scheduler();
    std::string state = test_support::shownState(scheduler) + " running=" + std::to_string(scheduler.running())
        + " choices=" + std::to_string(scheduler.choiceCount())
        + " current=" + std::to_string(scheduler.tasks().indexOf(scheduler.currentTask().get())) + "\n"
        + test_support::taskListState(scheduler);
    const TStatusLog& log = scheduler.log();
    for (int row = 0; row < log.rowCount(); ++row) {
        state += test_support::logRowState(scheduler, row) + "|" + std::to_string(statistics.laneOfRow(row)) + "|"
            + std::to_string(statistics.tickOfRow(row)) + "\n";
    }
    state += "names=" + std::to_string(log.nameCount()) + " ticks=" + std::to_string(statistics.ticks()) + " actions="
        + std::to_string(statistics.actionTicks()) + " choiceTicks=" + std::to_string(statistics.choiceTicks()) + "\n";
    for (const TTaskRecord& record : statistics.records()) {
        state += record.task->name + "|" + std::to_string(record.addedAtTick) + "|" + numberOr(record.firstChosenAtTick)
            + "|" + numberOr(record.leftAtTick) + "|" + std::to_string(record.readyTicks) + "|"
            + std::to_string(record.waitingTicks) + "|" + std::to_string(record.runningTicks) + "|"
            + std::to_string(record.cuts) + "|" + std::to_string(record.ranToEnd) + "|"
            + std::to_string(record.longestReadyRun) + "|" + std::to_string(record.readyRun) + "\n";
    }
    for (const TComparisonRow& row : comparison.rows()) {
        for (const std::string& cell : comparisonCells(row))
            state += cell + "|";
        state += "\n";
    }
    for (int row = 1; row <= comparison.policyRows(); ++row) {
        const TPolicyRun& run = comparison.policyRun(row);
        for (int tick = 1; tick <= run.ticks(); ++tick)
            state += std::to_string(run.runnerAt(tick)) + ",";
        state += "\n";
    }
    return state;
}

// Where two states first differ, as the two lines there; empty when they
// are equal (a whole log's text is too long to print twice).
std::string firstDifference(const std::string& actual, const std::string& expected)
{
    std::size_t line = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        if (i >= actual.size() || i >= expected.size() || actual[i] != expected[i]) {
            const auto lineOf = [start](const std::string& text) {
                return start >= text.size() ? std::string("(end)") : text.substr(start, text.find('\n', start) - start);
            };
            return "line " + std::to_string(line) + ": " + lineOf(actual) + " instead of " + lineOf(expected);
        }
        if (actual[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    return {};
}

// A session with the observers the window keeps, in the window's order.
struct TObservedRun : test_support::TJournalledSession {
    TObservedRun() : comparison(statistics, {})
    {
        session.addObserver(&statistics);
        session.addObserver(&comparison);
        session.addObserver(&history);
    }
    std::string state() const { return stateOf(session, statistics, comparison); }

    TTaskStatistics statistics;
    TComparison comparison;
    TUndoHistory history;
};

// What a replay of `journal` from the start, with the ticks then off, shows.
std::string replayedState(const std::string& journal)
{
    TObservedRun replay;
    test_support::replayForReturn(replay.session, parseScenario(journal));
    return replay.state();
}

// Many tasks and mostly ticks, so that the run passes several saved
// moments, with every other command (and failing ones) among them.
void randomRun(TSession& session, unsigned seed, int tasks, int commands)
{
    std::mt19937 random(seed);
    const auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    for (int task = 0; task < tasks; ++task)
        session.addTask("t" + std::to_string(pick(tasks)), 20 + pick(400), pick(6));
    session.start();
    std::uint32_t second = 3600;
    for (int i = 0; i < commands; ++i) {
        const int lines = session.scheduler().tasks().count();
        try {
            switch (pick(40)) {
            case 0: session.addTask("n" + std::to_string(pick(9)), pick(300), pick(6) - 1); break;
            case 1: session.removeLine(pick(lines + 1)); break;
            case 2:
                session.editLine(pick(lines + 1), {"e" + std::to_string(pick(3)), pick(6), pick(200), pick(4) == 0});
                break;
            case 3: session.interrupt(); break;
            case 4: session.stop(); break;
            case 5:
            case 6: session.start(); break;
            case 7: session.setInterval(static_cast<std::uint32_t>(1 + pick(3) * 500)); break;
            case 8: session.step(TTimeOfDay::fromSecondsOfDay(second)); break;
            default:
                second += pick(4) == 0 ? 1 : 0;
                if (session.scheduler().ticking())
                    session.tick(TTimeOfDay::fromSecondsOfDay(second));
            }
        } catch (const std::exception&) {
        }
    }
    session.stop();
}

class UndoCheckpoints : public testing::TestWithParam<unsigned> { };

TEST_P(UndoCheckpoints, AReturnFromASavedMomentEqualsAReplayFromTheStart)
{
    TObservedRun run;
    randomRun(run.session, GetParam(), 120, 2500);
    ASSERT_GT(run.history.checkpoints(), 2u) << "the run is too short to pass saved moments";
    const std::int64_t steps = run.history.steps();
    const std::string end = run.state();
    std::mt19937 random(GetParam());
    for (int jump = 0; jump < 8; ++jump) {
        const std::int64_t step = std::uniform_int_distribution<std::int64_t>(0, steps - 1)(random);
        run.history.goTo(run.session, step);
        ASSERT_EQ(firstDifference(run.state(), replayedState(run.journal.text())), "") << "at step " << step;
        // Forward again from there, by the entries, to where the run stood.
        run.history.goTo(run.session, steps);
        ASSERT_EQ(firstDifference(run.state(), end), "") << "back from step " << step;
    }
    // One step back at a time over a saved moment and beyond.
    for (int back = 0; back < 3; ++back) {
        run.history.goTo(run.session, run.history.done() - 1);
        ASSERT_EQ(firstDifference(run.state(), replayedState(run.journal.text())), "")
            << "at step " << run.history.done();
    }
}

TEST_P(UndoCheckpoints, ANewRunAfterAReturnGoesBackAsAReplayDoes)
{
    TObservedRun run;
    randomRun(run.session, GetParam(), 120, 2500);
    run.history.goTo(run.session, run.history.steps() / 2);
    // Different commands from there on, past more saved moments.
    randomRun(run.session, GetParam() + 100, 40, 1500);
    const std::int64_t steps = run.history.steps();
    for (const std::int64_t step : {steps - 1, steps * 3 / 4, steps / 2 + 1, std::int64_t {1}}) {
        run.history.goTo(run.session, step);
        ASSERT_EQ(firstDifference(run.state(), replayedState(run.journal.text())), "") << "at step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoCheckpoints, testing::Values(1u, 2u, 3u));

TEST(UndoCheckpointBudget, AFullLogOfAThousandTasksKeepsItsMomentsWithinTheBudget)
{
    TObservedRun run;
    for (int task = 0; task < 1000; ++task)
        run.session.addTask("Задача " + std::to_string(task), 1000000, 1 + task % 1000);
    run.session.start();
    for (std::uint32_t tick = 0; run.session.scheduler().log().hasRoomFor(1000); ++tick)
        run.session.tick(TTimeOfDay::fromSecondsOfDay(36000 + tick / 16));
    run.session.stop();
    EXPECT_GT(run.history.checkpoints(), 2u);
    EXPECT_LE(run.history.checkpointBytes(), TUndoHistory::checkpointBudget);
    EXPECT_GE(run.history.memoryBytes(), run.history.checkpointBytes());
    run.history.goTo(run.session, run.history.steps() - 1);
    EXPECT_EQ(firstDifference(run.state(), replayedState(run.journal.text())), "");
}

// Taken to another session (an opened scenario's run given to the window),
// a history keeps no moment saved with the first session's observers.
TEST(UndoCheckpointMove, AMovedHistoryReturnsByReplayingFromTheStart)
{
    TObservedRun run;
    randomRun(run.session, 7, 120, 2500);
    ASSERT_GT(run.history.checkpoints(), 0u);
    TObservedRun other;
    other.session.replaceWith(run.session);
    other.journal = std::move(run.journal);
    other.history = std::move(run.history);
    EXPECT_EQ(other.history.checkpoints(), 0u);
    const std::int64_t step = other.history.steps() / 3;
    other.history.goTo(other.session, step);
    EXPECT_EQ(other.history.done(), step);
    EXPECT_EQ(firstDifference(other.state(), replayedState(other.journal.text())), "");
}

} // namespace
