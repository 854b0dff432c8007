// Tick cost at an empty and at a nearly full log, the slowest tick of a run
// to capacity, and the memory per row of the log, and of the log with the
// statistics, against its length.
#include "heap.h"
#include "journal.h"
#include "logfill.h"
#include "scheduler.h"
#include "session.h"
#include "taskstatistics.h"

#include <malloc.h>
#include <time.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<TScheduler> schedulerWithTasks(int tasks)
{
    auto scheduler = std::make_unique<TScheduler>();
    for (int i = 0; i < tasks; ++i) {
        const std::string name = "Задача " + std::to_string(i);
        scheduler->tasks().add(name, makeTask(name, 1000000, static_cast<std::int16_t>(1 + i % 1000)));
    }
    scheduler->start();
    return scheduler;
}

// The runs of one figure with 1, 100 and 1000 listed tasks, each run once.
void overTaskCounts(benchmark::internal::Benchmark* runs)
{
    runs->ArgName("tasks")->Arg(1)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
}

// `tasks` tasks of a million actions listed through the session, the
// ticks then started at 1 ms, as the window's runs of many tasks do.
void startWithTasks(TSession& session, int tasks)
{
    for (int i = 0; i < tasks; ++i)
        session.addTask("Задача " + std::to_string(i), 1000000, 1 + i % 1000);
    session.setInterval(1);
    session.start();
}

// The slowest single tick of a run from an empty log to a full one with
// 1000 listed tasks: growing the log must never copy the whole store, nor
// take a whole chunk's pages in one tick. It runs first, before another
// benchmark tells the allocator to keep the memory it is given back, so
// that its log takes fresh pages from the system.
double threadCpuUs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The wall time of the slowest tick, and the slowest tick's own processor
// time (user and system, page faults included), which a shared machine's
// other work does not lengthen; the median of five runs each.
void BM_SlowestTickToCapacity(benchmark::State& state)
{
    std::vector<double> wallUs;
    std::vector<double> cpuUs;
    for (auto _ : state) {
        for (int run = 0; run < 5; ++run) {
            auto scheduler = schedulerWithTasks(1000);
            double slowestWall = 0;
            double slowestCpu = 0;
            while (scheduler->log().hasRoomFor(1000)) {
                const double cpuBefore = threadCpuUs();
                const auto start = std::chrono::steady_clock::now();
                scheduler->tick({});
                const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
                slowestCpu = std::max(slowestCpu, threadCpuUs() - cpuBefore);
                slowestWall = std::max(slowestWall, took.count());
            }
            wallUs.push_back(slowestWall);
            cpuUs.push_back(slowestCpu);
        }
    }
    std::ranges::sort(wallUs);
    std::ranges::sort(cpuUs);
    state.counters["slowest_tick_us"] = wallUs[wallUs.size() / 2];
    state.counters["slowest_tick_cpu_us"] = cpuUs[cpuUs.size() / 2];
}
BENCHMARK(BM_SlowestTickToCapacity)->Iterations(1)->Unit(benchmark::kMillisecond);

struct TRunTimes {
    double emptyUs = 0;
    double nearlyFullUs = 0;
};

// One run from an empty log to a full one, timing every tick: the mean
// over the first fifth of the log and over the last fifth.
TRunTimes tickAlongTheLog(int tasks)
{
    const int fifth = TStatusLog::capacity / 5;
    auto scheduler = schedulerWithTasks(tasks);
    scheduler->tick({}); // the first tick of a run also interns every name
    double emptySum = 0;
    double fullSum = 0;
    int emptyTicks = 0;
    int fullTicks = 0;
    std::uint32_t second = 0;
    while (scheduler->tasks().count() == tasks && scheduler->log().hasRoomFor(tasks)) {
        const int rows = scheduler->log().rowCount();
        const auto start = std::chrono::steady_clock::now();
        scheduler->tick(TTimeOfDay::fromSecondsOfDay(second++));
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        if (rows < fifth) {
            emptySum += took.count();
            ++emptyTicks;
        } else if (rows >= TStatusLog::capacity - fifth) {
            fullSum += took.count();
            ++fullTicks;
        }
    }
    return {emptySum / emptyTicks, fullSum / fullTicks};
}

// Appending costs the same at any length of the log. A first run takes
// the log's memory from the system, paying a page fault per 4 KiB (a
// kernel cost that does not depend on the log's length, and that varies
// with the machine); the measured run reuses the memory the first one gave
// back, which the allocator is told to keep, and so shows the log's own cost.
void BM_TickAlongTheLog(benchmark::State& state)
{
    const int tasks = static_cast<int>(state.range(0));
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    TRunTimes resident;
    for (auto _ : state) {
        tickAlongTheLog(tasks);
        resident = tickAlongTheLog(tasks);
    }
    state.counters["empty_us"] = resident.emptyUs;
    state.counters["nearly_full_us"] = resident.nearlyFullUs;
    state.counters["ratio"] = resident.nearlyFullUs / resident.emptyUs;
}
BENCHMARK(BM_TickAlongTheLog)->Apply(overTaskCounts);

// Memory the log takes per row once it holds all 1,048,560 rows.
void BM_LogBytesPerRowAtCapacity(benchmark::State& state)
{
    const int tasks = static_cast<int>(state.range(0));
    double bytesPerRow = 0;
    for (auto _ : state) {
        const std::size_t before = test_support::heapInUse();
        auto scheduler = schedulerWithTasks(tasks);
        while (scheduler->tasks().count() > 0 && scheduler->log().hasRoomFor(scheduler->tasks().count()))
            scheduler->tick({});
        test_support::fillLogTo(scheduler->log(), TStatusLog::capacity);
        bytesPerRow = static_cast<double>(test_support::heapInUse() - before) / TStatusLog::capacity;
    }
    state.counters["bytes_per_row"] = bytesPerRow;
}
BENCHMARK(BM_LogBytesPerRowAtCapacity)->Apply(overTaskCounts);

// The log and the statistics the window keeps beside it, together, at a
// quarter, a half and all of the log's capacity: what both take per row
// must not grow with the log's length.
void BM_LogAndStatisticsBytesPerRow(benchmark::State& state)
{
    const int tasks = static_cast<int>(state.range(0));
    std::vector<double> bytesPerRow;
    for (auto _ : state) {
        bytesPerRow.clear();
        const std::size_t before = test_support::heapInUse();
        auto session = std::make_unique<TSession>();
        TTaskStatistics statistics;
        session->addObserver(&statistics);
        session->writeLogHeader();
        startWithTasks(*session, tasks);
        const TStatusLog& log = session->scheduler().log();
        std::uint32_t millisecond = 0;
        int added = tasks;
        for (const int share : {4, 2, 1}) {
            while (log.hasRoomFor(tasks) && log.rowCount() - 1 < TStatusLog::capacity / share) {
                // A task that ran its million actions to the end is followed by a new one.
                while (session->scheduler().tasks().count() < tasks)
                    session->addTask("Задача " + std::to_string(added++), 1000000, 1);
                session->tick(TTimeOfDay::fromSecondsOfDay(millisecond++ / 1000 % 86400));
            }
            bytesPerRow.push_back(static_cast<double>(test_support::heapInUse() - before) / (log.rowCount() - 1));
        }
        if (statistics.ticks() != static_cast<int>(millisecond))
            state.SkipWithError("the statistics missed a tick");
    }
    state.counters["bytes_per_row_quarter"] = bytesPerRow[0];
    state.counters["bytes_per_row_half"] = bytesPerRow[1];
    state.counters["bytes_per_row_full"] = bytesPerRow[2];
}
BENCHMARK(BM_LogAndStatisticsBytesPerRow)->Apply(overTaskCounts);
} // namespace

namespace {

// Sixteen ticks of 1000 tasks through the window's command layer, as one
// 1 ms batch of the timer delivers them, with the session journal kept and
// without it: the journal must cost nothing a tick.
void BM_BatchThroughTheSession(benchmark::State& state)
{
    const bool journaled = state.range(0) != 0;
    TSession session;
    TJournal journal("bench", "now");
    if (journaled)
        session.addObserver(&journal);
    startWithTasks(session, 1000);
    std::uint32_t millisecond = 0;
    for (auto _ : state) {
        if (!session.scheduler().log().hasRoomFor(16 * 1000)) {
            state.PauseTiming();
            session.reset();
            startWithTasks(session, 1000);
            state.ResumeTiming();
        }
        for (int tick = 0; tick < 16; ++tick)
            session.tick(TTimeOfDay::fromSecondsOfDay(millisecond++ / 1000));
    }
}
BENCHMARK(BM_BatchThroughTheSession)->ArgName("journal")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
