#include "scenario.h"
#include "scenarioplayer.h"
#include "session.h"
#include "taskstatistics.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct RecordsCase : test_support::TNamedCase {
    const char* scenario;
    const char* records; // each record as "name added left", "-" for a task still listed
    std::vector<int> lanesOfLastTick;
};

class TaskRecords : public testing::TestWithParam<RecordsCase> {
protected:
    TaskRecords()
    {
        session.writeLogHeader();
        session.addObserver(&statistics);
    }

    void play(const char* scenario)
    {
        TScenarioPlayer player(session, [](int, const std::string&) {});
        for (const TCommand& command : parseScenario(scenario))
            player.perform(command);
    }

    std::string records() const
    {
        std::string text;
        for (const TTaskRecord& record : statistics.records()) {
            text += (text.empty() ? "" : ";") + record.task->name + " " + std::to_string(record.addedAtTick) + " "
                + (record.leftAtTick ? std::to_string(*record.leftAtTick) : "-");
        }
        return text;
    }

    std::vector<int> lanesOfLastTick() const
    {
        std::vector<int> lanes;
        const int tick = statistics.ticks();
        const int first = statistics.firstRowOfTick(tick);
        for (int row = first; row < first + statistics.rowsOfTick(tick); ++row)
            lanes.push_back(statistics.laneOfRow(row));
        return lanes;
    }

    TSession session;
    TTaskStatistics statistics;
};

TEST_P(TaskRecords, EveryAddGetsARecordAndEveryRowItsTasksRecord)
{
    play(GetParam().scenario);
    EXPECT_EQ(records(), GetParam().records);
    EXPECT_EQ(lanesOfLastTick(), GetParam().lanesOfLastTick);
}

INSTANTIATE_TEST_SUITE_P(Cases, TaskRecords,
    testing::Values(RecordsCase {{"AddsBetweenRemovalsAndTicks"},
                        "add A 9 1\nadd B 9 1\nadd \"\" 9 1\nremove 0\nadd C 9 1\ninterval 100\nstart\ntick 2\n"
                        "add D 9 1\nremove 1\nadd E 9 1\ntick 1\n",
                        "A 0 0;B 0 -;C 0 2;D 2 -;E 2 -", {1, 3, 4}},
        RecordsCase {{"AnAddAfterATickRemovedTheRunningTask"},
            "add A 2 20\nadd B 9 1\ninterval 100\nstart\ntick 3\nadd C 9 1\ntick 1\n", "A 0 3;B 0 -;C 3 -", {1, 2}},
        RecordsCase {{"AddsAfterTheListEmptied"},
            "add A 2 1\ninterval 100\nstart\ntick 4\nadd B 9 1\nadd C 9 1\ntick 1\n", "A 0 3;B 4 -;C 4 -", {1, 2}}),
    test_support::TCaseName());

struct StretchCase : test_support::TNamedCase {
    const char* scenario;
    const char* longest; // each record as "name longest", the most consecutive ticks logged "Готов"
};

class LongestReadyStretch : public testing::TestWithParam<StretchCase> {
protected:
    LongestReadyStretch() { session.addObserver(&statistics); }

    std::string longest()
    {
        TScenarioPlayer player(session, [](int, const std::string&) {});
        for (const TCommand& command : parseScenario(GetParam().scenario))
            player.perform(command);
        std::string text;
        for (const TTaskRecord& record : statistics.records())
            text += (text.empty() ? "" : ";") + record.task->name + " " + std::to_string(record.longestReadyRun);
        return text;
    }

    TSession session;
    TTaskStatistics statistics;
};

TEST_P(LongestReadyStretch, CountsTheMostConsecutiveReadyTicks)
{
    EXPECT_EQ(longest(), GetParam().longest);
}

// B (priority 20) runs ticks 1 to 3 while A is ready; then A runs.
INSTANTIATE_TEST_SUITE_P(Cases, LongestReadyStretch,
    testing::Values(
        StretchCase {{"ReadyWhileAnotherRuns"}, "add A 3 10\nadd B 2 20\ninterval 100\nstart\ntick 7\n", "A 3;B 0"},
        StretchCase {{"ABlockedTickBreaksTheStretch"},
            "add A 5 10\nadd B 4 20\ninterval 100\nstart\ntick 2\nedit 0 blocked=yes\ntick 1\nedit 0 blocked=no\ntick "
            "1\n",
            "A 2;B 0"}),
    test_support::TCaseName());

// Everything the statistics tell, as one text: every record, the counts,
// and each row's lane and tick.
std::string everything(const TTaskStatistics& statistics, int rowCount)
{
    std::string text = std::to_string(statistics.ticks()) + " " + std::to_string(statistics.actionTicks()) + " "
        + std::to_string(statistics.choiceTicks()) + "|";
    for (const TTaskRecord& r : statistics.records()) {
        for (const int figure :
            {r.addedAtTick, r.firstChosenAtTick.value_or(-1), r.leftAtTick.value_or(-1), r.readyTicks, r.waitingTicks,
                r.runningTicks, r.cuts, static_cast<int>(r.ranToEnd), r.longestReadyRun, r.readyRun})
            text += std::to_string(figure) + " ";
        text += "|";
    }
    for (int row = 1; row < rowCount; ++row)
        text += std::to_string(statistics.laneOfRow(row)) + ":" + std::to_string(statistics.tickOfRow(row)) + " ";
    return text;
}

struct CheckpointCase : test_support::TNamedCase {
    const char* before; // played, then the checkpoint taken
    const char* after; // played, then the checkpoint put back
};

class StatisticsCheckpoint : public testing::TestWithParam<CheckpointCase> {
protected:
    static void play(TSession& session, const char* scenario)
    {
        TScenarioPlayer player(session, [](int, const std::string&) {});
        for (const TCommand& command : parseScenario(scenario))
            player.perform(command);
    }
};

TEST_P(StatisticsCheckpoint, PutBackTellsWhatTheyToldWhenItWasTaken)
{
    TSession played;
    TTaskStatistics statistics;
    played.addObserver(&statistics);
    play(played, GetParam().before);
    const int rowCount = played.scheduler().log().rowCount();
    const std::string told = everything(statistics, rowCount);
    const TTaskStatistics::TCheckpoint checkpoint = statistics.checkpoint();
    play(played, GetParam().after);
    ASSERT_NE(everything(statistics, rowCount), told);

    statistics.restore(checkpoint);

    EXPECT_EQ(everything(statistics, rowCount), told);
    if (rowCount < played.scheduler().log().rowCount()) {
        EXPECT_THROW((void)statistics.laneOfRow(rowCount), std::out_of_range);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, StatisticsCheckpoint,
    testing::Values(
        CheckpointCase {{"MoreTicksOfTheSameList"}, "add A 9 1\nadd B 9 2\ninterval 100\nstart\ntick 3\n", "tick 4\n"},
        CheckpointCase {{"AddsRemovalsAndABlockAfter"}, "add A 2 5\nadd B 9 1\ninterval 100\nstart\ntick 2\n",
            "add C 3 9\ntick 2\nremove 0\nedit 0 blocked=yes\ntick 3\n"},
        CheckpointCase {{"BeforeAnyTick"}, "add A 2 5\n", "start\ntick 2\nadd B 1 1\ntick 1\n"}),
    test_support::TCaseName());

} // namespace
