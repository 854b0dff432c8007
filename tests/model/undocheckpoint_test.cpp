// A return to a step that goes on from a saved moment of the run must
// leave the run, the journal, the statistics and the comparison exactly as
// a replay of the run from its start to that step does.
#include "observedrun.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using test_support::firstDifference;
using test_support::randomRun;
using test_support::replayedState;
using test_support::TObservedRun;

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
