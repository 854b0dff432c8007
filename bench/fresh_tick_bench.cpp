// The cost of a tick in a fresh process, whose log takes its memory from
// the system as it grows, against the floor: a loop that only reads the
// same tasks and writes 12-byte rows into memory taken the same way.
// Run once per process:
//   fresh_tick_bench tick     mean and slowest microseconds per tick until the log is full
//   fresh_tick_bench floor    the same for the floor loop
//   fresh_tick_bench empty N  N ticks on an empty list through a session followed as the
//                             window follows it; prints the ticks the statistics counted
//                             (the caller reads the peak memory, as /usr/bin/time does:
//                             a process's own figure starts at its forking parent's size)
#include "comparison.h"
#include "journal.h"
#include "scheduler.h"
#include "session.h"
#include "taskstatistics.h"
#include "undohistory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int tasks = 1000;

struct TFloorRow {
    std::uint32_t nameId;
    std::uint32_t secondsOfDay;
    std::int16_t priority;
    std::uint8_t status;
};
static_assert(sizeof(TFloorRow) == 12);

std::vector<TTaskPtr> makeTasks()
{
    std::vector<TTaskPtr> made;
    for (int i = 0; i < tasks; ++i)
        made.push_back(makeTask("Задача " + std::to_string(i), 1000000, static_cast<std::int16_t>(1 + i % 1000)));
    return made;
}

struct TTimes {
    double meanUs = 0;
    double slowestUs = 0;
};

template <class Tick> TTimes timesPerTick(int ticks, Tick&& tick)
{
    using Clock = std::chrono::steady_clock;
    TTimes times;
    const auto start = Clock::now();
    auto before = start;
    for (int i = 0; i < ticks; ++i) {
        tick(i);
        const auto after = Clock::now();
        times.slowestUs = std::max(times.slowestUs, std::chrono::duration<double, std::micro>(after - before).count());
        before = after;
    }
    times.meanUs = std::chrono::duration<double, std::micro>(before - start).count() / ticks;
    return times;
}

TTimes schedulerTicks()
{
    TScheduler scheduler;
    for (const TTaskPtr& task : makeTasks())
        scheduler.tasks().add(task->name, task);
    scheduler.start();
    const int ticks = (TStatusLog::capacity - 1) / tasks;
    return timesPerTick(
        ticks, [&](int i) { scheduler.tick(TTimeOfDay::fromSecondsOfDay(static_cast<std::uint32_t>(i))); });
}

TTimes floorTicks()
{
    const std::vector<TTaskPtr> listed = makeTasks();
    constexpr std::size_t chunkRows = 1u << 16;
    std::vector<std::unique_ptr<TFloorRow[]>> chunks;
    std::size_t rows = 0;
    const TTask* current = listed.front().get();
    const int ticks = (TStatusLog::capacity - 1) / tasks;
    return timesPerTick(ticks, [&](int i) {
        while (chunks.size() * chunkRows < rows + listed.size())
            chunks.push_back(std::make_unique_for_overwrite<TFloorRow[]>(chunkRows));
        std::uint32_t nameId = 0;
        for (const TTaskPtr& task : listed) {
            const std::uint8_t status = task.get() == current ? 0 : task->blocked ? 1 : 2;
            chunks[rows / chunkRows][rows % chunkRows]
                = {nameId++, static_cast<std::uint32_t>(i), task->priority, status};
            ++rows;
        }
    });
}

// What the window keeps beside the session: the statistics, the undo
// history, the journal and the comparison of the algorithms.
int emptyListTicks(long ticks)
{
    TSession session;
    TTaskStatistics statistics;
    TUndoHistory history;
    TJournal journal("bench", "now");
    TComparison comparison(statistics, {});
    for (TSessionObserver* observer :
        std::initializer_list<TSessionObserver*> {&statistics, &history, &journal, &comparison})
        session.addObserver(observer);
    session.writeLogHeader();
    session.setInterval(1);
    session.start();
    for (long tick = 0; tick < ticks; ++tick)
        session.tick(TTimeOfDay::fromSecondsOfDay(static_cast<std::uint32_t>(tick / 1000 % 86400)));
    return statistics.ticks();
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "tick";
    if (mode == "empty") {
        std::printf("%d\n", emptyListTicks(argc > 2 ? std::atol(argv[2]) : 1));
        return 0;
    }
    const TTimes times = mode == "floor" ? floorTicks() : schedulerTicks();
    std::printf("%.3f %.3f\n", times.meanUs, times.slowestUs);
    return 0;
}
