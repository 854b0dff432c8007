// Scenario text through the tool's first pass, the replay and every output:
// any bytes, tick counts up to past 64 bits; the chart must stay
// well-formed text for XML whatever the names hold, and the replay's own
// log and statistics must check as right answers.
#include "answercheck.h"
#include "chart.h"
#include "choicetracker.h"
#include "fuzzinput.h"
#include "outputs.h"
#include "replayrun.h"
#include "safetext.h"
#include "scenario.h"
#include "scenariocheck.h"

#include <cstdint>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

// Fewer ticks than the tool takes, so that one input stays quick; past it
// the check refuses the scenario as the tool does past its own.
constexpr std::int64_t fuzzTickLimit = 1 << 17;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string_view> lines = linesOf(textOf(data, size));
    TScenarioCheck check(fuzzTickLimit);
    try {
        for (std::size_t i = 0; i < lines.size(); ++i)
            check.line(lines[i], static_cast<int>(i + 1));
    } catch (const TScenarioError&) {
        return 0;
    }
    TReplay replay([](int, const std::string&) {});
    std::ostringstream why;
    TChoiceTracker choices(&why);
    replay.addObserver(&choices);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<TCommand> command = parseScenarioLine(lines[i], static_cast<int>(i + 1));
        if (command && !replay.perform(*command))
            break;
    }
    require(replay.ticks() <= fuzzTickLimit, "more ticks than the check let through");
    std::ostringstream log, stats, table, chart;
    writeLogTsv(replay, log);
    writeStatsTsv(replay, stats);
    writeStatsTable(replay, table);
    writeChartSvg(replay, chart);
    const std::string svg = chart.str();
    require(isXmlSafe(svg), "the chart holds text XML does not allow");
    require(svg.ends_with("</svg>\n"), "the chart is not complete");
    require(checkAnswer(log.str(), "log", replay, choices).matches, "the replay's own log is not a right answer");
    require(checkAnswer(stats.str(), "stats", replay, choices).matches, "its own statistics are not a right answer");
    return 0;
}
