// The textbook's measures against a textbook simulator: a plain restatement
// of the published definitions for jobs that all arrive at time 0 and run
// to completion one after another (response = first run - arrival,
// turnaround = completion - arrival, wait = time spent ready), run under
// FIFO and under shortest-job-first, the scheduler getting SJF from
// priorities that fall as the jobs grow.
#include "runmeasures.h"
#include "session.h"
#include "taskstatistics.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

struct TTextbookJob {
    int length;
    int response = 0;
    int turnaround = 0;
    int wait = 0;
};

// Runs the jobs in `order` (indexes into `jobs`) from time 0, one at a time.
void runTextbook(std::vector<TTextbookJob>& jobs, const std::vector<std::size_t>& order)
{
    int clock = 0;
    for (const std::size_t index : order) {
        TTextbookJob& job = jobs[index];
        job.response = clock;
        clock += job.length;
        job.turnaround = clock;
        job.wait = job.turnaround - job.length;
    }
}

enum class TPolicy { fifo, shortestFirst };

struct TPolicyCase : test_support::TNamedCase {
    TPolicy policy;
};

class MeasuresAgainstATextbookSimulator : public testing::TestWithParam<TPolicyCase> { };

// A figure written with one decimal is within half a tenth of its value
// (and a little more, for the binary fractions).
constexpr double halfATenth = 0.0501;

double meanOf(const std::vector<int>& values)
{
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The scheduler's one tick between tasks: the tick that finds a task with
// no actions left still logs it running and removes it, so every task that
// ran before a job adds one tick to each of its measures.
TEST_P(MeasuresAgainstATextbookSimulator, EachMeasureIsTheTextbooksPlusOneTickPerTaskThatRanBefore)
{
    std::mt19937 random(2024);
    for (int list = 0; list < 200; ++list) {
        std::vector<TTextbookJob> jobs(1 + random() % 12);
        for (TTextbookJob& job : jobs)
            job.length = 1 + static_cast<int>(random() % 9);
        std::vector<std::size_t> order(jobs.size());
        std::iota(order.begin(), order.end(), 0);
        if (GetParam().policy == TPolicy::shortestFirst)
            std::stable_sort(order.begin(), order.end(),
                [&](std::size_t a, std::size_t b) { return jobs[a].length < jobs[b].length; });
        runTextbook(jobs, order);

        TSession session;
        session.writeLogHeader();
        TTaskStatistics statistics;
        session.addObserver(&statistics);
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const int priority = GetParam().policy == TPolicy::fifo ? 5 : 100 - jobs[i].length;
            session.addTask("J" + std::to_string(i), jobs[i].length, priority);
        }
        session.start();
        for (int tick = 0; tick < 1000 && (session.scheduler().tasks().count() > 0 || session.scheduler().running());
             ++tick)
            session.tick({});
        ASSERT_EQ(session.scheduler().tasks().count(), 0);

        std::vector<int> responses, turnarounds, waits;
        for (std::size_t position = 0; position < order.size(); ++position) {
            const TTextbookJob& job = jobs[order[position]];
            const TTaskRecord& record = statistics.records()[order[position]];
            const int before = static_cast<int>(position);
            ASSERT_EQ(responseTicks(record), job.response + before) << "list " << list << ", job " << order[position];
            ASSERT_EQ(turnaroundTicks(record), job.turnaround + before) << "list " << list;
            ASSERT_EQ(waitingTicks(record), job.wait + before) << "list " << list;
            responses.push_back(job.response + before);
            turnarounds.push_back(job.turnaround + before);
            waits.push_back(job.wait + before);
        }
        TMean response, turnaround;
        for (const TTaskRecord& record : statistics.records()) {
            response.add(*responseTicks(record));
            turnaround.add(*turnaroundTicks(record));
        }
        EXPECT_NEAR(std::stod(response.text()), meanOf(responses), halfATenth);
        EXPECT_NEAR(std::stod(turnaround.text()), meanOf(turnarounds), halfATenth);

        int work = 0;
        for (const TTextbookJob& job : jobs)
            work += job.length;
        const TRunMeasures run = measuresOf(statistics);
        const double ticks = work + static_cast<double>(jobs.size());
        ASSERT_EQ(run.ticks, static_cast<long long>(ticks));
        EXPECT_EQ(run.choices, static_cast<long long>(jobs.size()));
        EXPECT_EQ(run.finishedTasks, static_cast<long long>(jobs.size()));
        EXPECT_NEAR(std::stod(run.busyPercentText()), 100.0 * work / ticks, halfATenth);
        EXPECT_NEAR(std::stod(run.throughputText()), 100.0 * static_cast<double>(jobs.size()) / ticks, halfATenth);
    }
}

INSTANTIATE_TEST_SUITE_P(Policies, MeasuresAgainstATextbookSimulator,
    testing::Values(TPolicyCase {{"Fifo"}, TPolicy::fifo}, TPolicyCase {{"ShortestJobFirst"}, TPolicy::shortestFirst}),
    test_support::TCaseName());

// Measured apart from the ticks: what a run that is cut, blocked or left
// with a task listed counts.
TEST(RunMeasures, ABlockedTaskIsNotBusyTheEmptyListIsNoChoiceAndARemovedTaskDidNotRunToItsEnd)
{
    TSession session;
    session.writeLogHeader();
    TTaskStatistics statistics;
    session.addObserver(&statistics);
    session.addTask("A", 2, 5);
    session.addTask("B", 9, 1);
    session.start();
    session.tick({}); // A chosen, 1 action left
    session.editLine(0, {.name = {}, .priority = {}, .actions = {}, .blocked = true});
    session.tick({}); // A logged running, blocked: its run ends without an action
    session.tick({}); // B chosen, an action
    session.removeLine(1);
    session.tick({}); // B's run ends: it is not listed
    session.tick({}); // A, the only one, all blocked: unblocked and chosen, its last action
    session.tick({}); // A removed, no action
    session.tick({}); // the empty list: no choice
    const TRunMeasures run = measuresOf(statistics);
    EXPECT_EQ(run.ticks, 7);
    EXPECT_EQ(run.actionTicks, 3);
    EXPECT_EQ(run.choices, 3);
    EXPECT_EQ(run.finishedTasks, 1);
    EXPECT_EQ(run.busyPercentText(), "42.9");
    EXPECT_EQ(run.throughputText(), "14.3");
    ASSERT_EQ(statistics.records().size(), 2u);
    EXPECT_TRUE(statistics.records()[0].ranToEnd);
    EXPECT_FALSE(statistics.records()[1].ranToEnd);
    EXPECT_EQ(turnaroundTicks(statistics.records()[1]), 2); // removed before tick 4, added before tick 1
    EXPECT_EQ(responseTicks(statistics.records()[1]), 2);
}

struct TDecimalCase : test_support::TNamedCase {
    long long numerator;
    long long denominator;
    const char* text;
};

class OneDecimal : public testing::TestWithParam<TDecimalCase> { };

TEST_P(OneDecimal, RoundsHalfUpAndGivesZeroOverNothing)
{
    EXPECT_EQ(oneDecimal(GetParam().numerator, GetParam().denominator), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Ratios, OneDecimal,
    testing::Values(TDecimalCase {{"AQuarterIsHalfWayUp"}, 1, 4, "0.3"}, TDecimalCase {{"AThird"}, 1, 3, "0.3"},
        TDecimalCase {{"TwoThirds"}, 2, 3, "0.7"}, TDecimalCase {{"Whole"}, 6, 3, "2.0"},
        TDecimalCase {{"Zero"}, 0, 7, "0.0"}, TDecimalCase {{"OverNothing"}, 5, 0, "0.0"},
        TDecimalCase {{"JustUnderAHalf"}, 1249, 1000, "1.2"}, TDecimalCase {{"Large"}, 123456789, 10, "12345678.9"}),
    test_support::TCaseName());

} // namespace
