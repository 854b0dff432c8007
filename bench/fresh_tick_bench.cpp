// The cost of a tick in a fresh process, whose log takes its memory from
// the system as it grows, against the floor: a loop that only reads the
// same tasks and writes 12-byte rows into memory taken the same way.
// Run once per process: "fresh_tick_bench tick" or "fresh_tick_bench floor";
// prints the mean microseconds per tick until the log is full.
#include "scheduler.h"

#include <chrono>
#include <cstdio>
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

template <class Tick> double meanUsPerTick(int ticks, Tick&& tick)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i)
        tick(i);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    return took.count() / ticks;
}

double schedulerTicks()
{
    TScheduler scheduler;
    for (const TTaskPtr& task : makeTasks())
        scheduler.tasks().add(task->name, task);
    scheduler.start();
    const int ticks = (TStatusLog::capacity - 1) / tasks;
    return meanUsPerTick(
        ticks, [&](int i) { scheduler.tick(TTimeOfDay::fromSecondsOfDay(static_cast<std::uint32_t>(i))); });
}

double floorTicks()
{
    const std::vector<TTaskPtr> listed = makeTasks();
    constexpr std::size_t chunkRows = 1u << 16;
    std::vector<std::unique_ptr<TFloorRow[]>> chunks;
    std::size_t rows = 0;
    const TTask* current = listed.front().get();
    const int ticks = (TStatusLog::capacity - 1) / tasks;
    return meanUsPerTick(ticks, [&](int i) {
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

} // namespace

int main(int argc, char* argv[])
{
    const bool floor = argc > 1 && std::strcmp(argv[1], "floor") == 0;
    std::printf("%.3f\n", floor ? floorTicks() : schedulerTicks());
    return 0;
}
