// The replay tool on a scenario that fills the whole log: 1000 tasks ticked
// until the log is full (1,048 ticks), read, replayed and its TSV written
// through the tool's own output file; and scenarios of nothing but adds,
// whose time per add must not grow with the tasks already listed.
#include "outputfile.h"
#include "outputs.h"
#include "replayrun.h"
#include "scenario.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string fullLogScenario()
{
    std::string scenario;
    for (int i = 0; i < 1000; ++i)
        scenario += "add \"Задача " + std::to_string(i) + "\" 1000000 " + std::to_string(1 + i % 1000) + "\n";
    return scenario + "interval 1\nstart\ntick 2000\n";
}

void BM_ReplayFullLogAndWriteTsv(benchmark::State& state)
{
    const std::string scenario = fullLogScenario();
    const std::string path = "replay_bench_log.tsv";
    for (auto _ : state) {
        TReplay replay([](int, const std::string&) {});
        const bool whole = replay.run(parseScenario(scenario));
        TOutputFile log(path);
        log.open();
        writeLogTsv(replay, log.stream());
        log.finishStaging();
        log.commit();
        if (whole)
            state.SkipWithError("the log did not fill");
        state.counters["rows"] = replay.scheduler().log().rowCount();
    }
    std::remove(path.c_str());
}

BENCHMARK(BM_ReplayFullLogAndWriteTsv)->Unit(benchmark::kMillisecond)->Iterations(3);

std::string addsScenario(std::int64_t adds)
{
    std::string scenario;
    for (std::int64_t i = 0; i < adds; ++i)
        scenario += "add \"Задача " + std::to_string(i) + "\" 5 " + std::to_string(i % 1000) + "\n";
    return scenario;
}

void BM_ReplayAdds(benchmark::State& state)
{
    const std::int64_t adds = state.range(0);
    const std::string scenario = addsScenario(adds);
    for (auto _ : state) {
        TReplay replay([](int, const std::string&) {});
        replay.run(parseScenario(scenario));
        if (replay.records().size() != static_cast<std::size_t>(adds))
            state.SkipWithError("not every add was recorded");
    }
    state.counters["per_add"] = benchmark::Counter(
        static_cast<double>(adds), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ReplayAdds)->ArgName("adds")->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
