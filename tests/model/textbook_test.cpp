// The policies against the textbook simulator OSTEP hands out with its
// scheduling chapter (cpu-sched/scheduler.py): its published figures, and
// a plain restatement of its definitions on random job lists.
//
// Its time is continuous from 0 and every job arrives at 0 unless said
// otherwise; here tick t covers its time t-1 to t, so a job first run in
// tick f started at f-1, and one whose last action is in tick L completes
// at L. Response = first run - arrival, turnaround = completion - arrival,
// wait = the time spent ready.

#include "comparison.h"
#include "policyrun.h"
#include "scenario.h"
#include "scenarioplayer.h"
#include "session.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

struct Job {
    int length;
    int arrival = 0;
};

struct JobFigures {
    int response;
    int turnaround;
    int wait;
    bool operator==(const JobFigures&) const = default;
};

void PrintTo(const JobFigures& f, std::ostream* os)
{
    *os << "{response " << f.response << ", turnaround " << f.turnaround << ", wait " << f.wait << "}";
}

// The jobs as a scenario: each job a task of equal priority, added at its
// arrival, the ticks run until the last job can have finished.
class TextbookRun {
public:
    TextbookRun(TPolicyKind kind, int quantum, const std::vector<Job>& jobs)
        : run(kind, {quantum, 10}), player(session, {})
    {
        session.writeLogHeader();
        session.addObserver(&run);
        std::vector<std::size_t> order(jobs.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return jobs[a].arrival < jobs[b].arrival; });
        int total = 0;
        std::string scenario = "start\n";
        int now = 0;
        for (const std::size_t job : order) {
            if (jobs[job].arrival > now)
                scenario += "tick " + std::to_string(jobs[job].arrival - now) + "\n";
            now = std::max(now, jobs[job].arrival);
            scenario += "add J" + std::to_string(job) + " " + std::to_string(jobs[job].length) + " 1\n";
            total = std::max(total, jobs[job].arrival) + jobs[job].length;
        }
        scenario += "tick " + std::to_string(total - now) + "\n";
        for (const TCommand& command : parseScenario(scenario))
            player.perform(command);
        laneOfJob.resize(jobs.size());
        for (std::size_t lane = 0; lane < order.size(); ++lane)
            laneOfJob[order[lane]] = static_cast<int>(lane);
    }

    JobFigures figures(std::size_t job) const
    {
        const TPolicyRecord& record = run.records()[static_cast<std::size_t>(laneOfJob[job])];
        return {*record.firstRunAtTick - 1 - record.addedAtTick, *record.leftAtTick - record.addedAtTick,
            record.readyTicks};
    }
    // The job that runs in each tick.
    std::vector<int> timeline() const
    {
        std::vector<int> jobs;
        for (int tick = 1; tick <= run.ticks(); ++tick) {
            const int lane = run.runnerAt(tick);
            jobs.push_back(
                lane < 0 ? -1 : std::stoi(run.records()[static_cast<std::size_t>(lane)].task->name.substr(1)));
        }
        return jobs;
    }

    TSession session;
    TPolicyRun run;
    TScenarioPlayer player;
    std::vector<int> laneOfJob;
};

struct PublishedCase : test_support::TNamedCase {
    TPolicyKind kind;
    int quantum;
    std::vector<Job> jobs;
    std::vector<JobFigures> perJob; // empty where only averages are published
    const char* averageResponse; // to one decimal; null where not published
    const char* averageTurnaround;
};

class PublishedFigures : public testing::TestWithParam<PublishedCase> { };

TEST_P(PublishedFigures, AreGivenExactly)
{
    const PublishedCase& c = GetParam();
    TextbookRun textbook(c.kind, c.quantum, c.jobs);
    for (std::size_t job = 0; job < c.perJob.size(); ++job)
        EXPECT_EQ(textbook.figures(job), c.perJob[job]) << "job " << job;
    const TComparisonRow measures = policyRow(textbook.run);
    if (c.averageResponse) {
        EXPECT_EQ(measures.response, c.averageResponse);
    }
    EXPECT_EQ(measures.turnaround, c.averageTurnaround);
}

using K = TPolicyKind;
INSTANTIATE_TEST_SUITE_P(Ostep, PublishedFigures,
    testing::Values(
        // The README's worked example, scheduler.py -p FIFO -j 3 -s 100: jobs of 2, 5 and 8.
        PublishedCase {{"ReadmeFifo"}, K::fifo, 1, {{2}, {5}, {8}}, {{0, 2, 0}, {2, 7, 2}, {7, 15, 7}}, "3.0", "8.0"},
        // The chapter's figures: three jobs of 10 under FIFO.
        PublishedCase {{"ChapterFifoEqualJobs"}, K::fifo, 1, {{10}, {10}, {10}}, {}, nullptr, "20.0"},
        // A job of 100 ahead of two of 10: FIFO, then SJF.
        PublishedCase {{"ChapterFifoConvoy"}, K::fifo, 1, {{100}, {10}, {10}}, {}, nullptr, "110.0"},
        PublishedCase {{"ChapterSjf"}, K::sjf, 1, {{100}, {10}, {10}}, {}, nullptr, "50.0"},
        // B and C arrive at 10 while A (100) runs: SJF cannot pre-empt, STCF does.
        PublishedCase {{"ChapterSjfLateArrivals"}, K::sjf, 1, {{100}, {10, 10}, {10, 10}}, {}, nullptr, "103.3"},
        PublishedCase {{"ChapterStcf"}, K::stcf, 1, {{100}, {10, 10}, {10, 10}}, {}, nullptr, "50.0"},
        // Three jobs of 5: round robin with a slice of 1, against SJF's response.
        PublishedCase {{"ChapterRoundRobin"}, K::roundRobin, 1, {{5}, {5}, {5}}, {}, "1.0", "14.0"},
        PublishedCase {{"ChapterSjfResponse"}, K::sjf, 1, {{5}, {5}, {5}}, {}, "5.0", "10.0"}),
    test_support::TCaseName());

// scheduler.py's definitions restated: FIFO runs the jobs in order, SJF in
// order of length (the earlier job on a tie), each to its end; RR runs the
// job at the head of the queue for its quantum or what it has left, then
// puts it at the back if it has any left.
struct Restated {
    std::vector<JobFigures> figures;
    std::vector<int> timeline;
};

Restated restate(TPolicyKind kind, int quantum, const std::vector<Job>& jobs)
{
    std::deque<std::size_t> queue(jobs.size());
    std::iota(queue.begin(), queue.end(), 0);
    if (kind == K::sjf)
        std::stable_sort(queue.begin(), queue.end(), [&](auto a, auto b) { return jobs[a].length < jobs[b].length; });
    std::vector<int> left(jobs.size()), firstRun(jobs.size(), -1), completion(jobs.size());
    for (std::size_t job = 0; job < jobs.size(); ++job)
        left[job] = jobs[job].length;
    Restated restated;
    int now = 0;
    while (!queue.empty()) {
        const std::size_t job = queue.front();
        queue.pop_front();
        if (firstRun[job] < 0)
            firstRun[job] = now;
        const int slice = kind == K::roundRobin ? std::min(quantum, left[job]) : left[job];
        restated.timeline.insert(restated.timeline.end(), static_cast<std::size_t>(slice), static_cast<int>(job));
        now += slice;
        left[job] -= slice;
        if (left[job] > 0)
            queue.push_back(job);
        else
            completion[job] = now;
    }
    for (std::size_t job = 0; job < jobs.size(); ++job)
        restated.figures.push_back({firstRun[job], completion[job], completion[job] - jobs[job].length});
    return restated;
}

struct RandomListCase : test_support::TNamedCase {
    TPolicyKind kind;
    int quantum;
};

class RandomJobLists : public testing::TestWithParam<RandomListCase> { };

TEST_P(RandomJobLists, GiveTheRestatedFiguresAndTimeline)
{
    const RandomListCase& c = GetParam();
    std::mt19937 random(2027);
    for (int list = 0; list < 200; ++list) {
        std::vector<Job> jobs(std::uniform_int_distribution<std::size_t>(1, 7)(random));
        for (Job& job : jobs)
            job.length = std::uniform_int_distribution<int>(1, 10)(random);
        const Restated expected = restate(c.kind, c.quantum, jobs);
        TextbookRun textbook(c.kind, c.quantum, jobs);
        for (std::size_t job = 0; job < jobs.size(); ++job)
            ASSERT_EQ(textbook.figures(job), expected.figures[job]) << "list " << list << ", job " << job;
        ASSERT_EQ(textbook.timeline(), expected.timeline) << "list " << list;
    }
}

INSTANTIATE_TEST_SUITE_P(Ostep, RandomJobLists,
    testing::Values(RandomListCase {{"Fifo"}, K::fifo, 1}, RandomListCase {{"Sjf"}, K::sjf, 1},
        RandomListCase {{"RoundRobin1"}, K::roundRobin, 1}, RandomListCase {{"RoundRobin2"}, K::roundRobin, 2},
        RandomListCase {{"RoundRobin3"}, K::roundRobin, 3}, RandomListCase {{"RoundRobin5"}, K::roundRobin, 5}),
    test_support::TCaseName());

} // namespace
