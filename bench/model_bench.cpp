// Tick cost at an empty and at a nearly full log, and the log's memory per
// row at its capacity.
#include "scheduler.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::unique_ptr<TScheduler> schedulerWithTasks(int tasks)
{
    auto scheduler = std::make_unique<TScheduler>();
    for (int i = 0; i < tasks; ++i) {
        const std::string name = "Задача " + std::to_string(i);
        scheduler->tasks().add(name, makeTask(name, 1000000, static_cast<std::int16_t>(i % 1000)));
    }
    scheduler->start();
    return scheduler;
}

void fillLogTo(TScheduler& scheduler, int rows)
{
    TTask filler("filler", 1, 1);
    while (scheduler.log().rowCount() < rows)
        scheduler.log().writeTaskToTable(filler, nullptr, {});
}

// state.range(0): listed tasks; state.range(1): 1 to start at a nearly full log.
void BM_Tick(benchmark::State& state)
{
    const int tasks = static_cast<int>(state.range(0));
    const bool nearlyFull = state.range(1) != 0;
    const int startRows = nearlyFull ? TStatusLog::capacity - 200000 : 1;
    std::unique_ptr<TScheduler> scheduler;
    int second = 0;
    for (auto _ : state) {
        if (!scheduler || !scheduler->log().hasRoomFor(tasks) || scheduler->log().rowCount() > startRows + 200000 - tasks) {
            state.PauseTiming();
            scheduler = schedulerWithTasks(tasks);
            fillLogTo(*scheduler, startRows);
            state.ResumeTiming();
        }
        scheduler->tick(TTimeOfDay::fromSecondsOfDay(static_cast<std::uint32_t>(second++)));
    }
    state.counters["rows_per_tick"] = tasks;
}
BENCHMARK(BM_Tick)
    ->ArgNames({"tasks", "nearly_full"})
    ->ArgsProduct({{1, 100, 1000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Memory the log takes per row once it holds all 1,048,560 rows.
void BM_LogBytesPerRowAtCapacity(benchmark::State& state)
{
    const int tasks = static_cast<int>(state.range(0));
    double bytesPerRow = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto scheduler = schedulerWithTasks(tasks);
        while (scheduler->tasks().count() > 0 && scheduler->log().hasRoomFor(scheduler->tasks().count()))
            scheduler->tick({});
        fillLogTo(*scheduler, TStatusLog::capacity);
        bytesPerRow = static_cast<double>(heapInUse() - before) / TStatusLog::capacity;
    }
    state.counters["bytes_per_row"] = bytesPerRow;
}
BENCHMARK(BM_LogBytesPerRowAtCapacity)->ArgName("tasks")->Arg(1)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The slowest single tick of a run from an empty log to a full one with
// 1000 listed tasks: growing the log must never copy the whole store.
void BM_SlowestTickToCapacity(benchmark::State& state)
{
    double slowestUs = 0;
    for (auto _ : state) {
        auto scheduler = schedulerWithTasks(1000);
        while (scheduler->log().hasRoomFor(1000)) {
            const auto start = std::chrono::steady_clock::now();
            scheduler->tick({});
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            slowestUs = std::max(slowestUs, took.count());
        }
    }
    state.counters["slowest_tick_us"] = slowestUs;
}
BENCHMARK(BM_SlowestTickToCapacity)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
