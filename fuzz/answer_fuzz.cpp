// An answer checked against a replay: the input is a scenario, a NUL byte
// and the answer (the corpus pairs each worked example with its log and
// statistics). Whatever the answer holds, the check gives a verdict or a
// reading failure, a difference always names where it is, and only a match
// scores the whole.
#include "answercheck.h"
#include "choicetracker.h"
#include "exitstatus.h"
#include "fuzzinput.h"
#include "replayrun.h"
#include "scenario.h"
#include "scenariocheck.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr std::int64_t fuzzTickLimit = 1 << 14;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input = textOf(data, size);
    const std::size_t split = input.find('\0');
    if (split == std::string_view::npos)
        return 0;
    const std::string_view scenario = input.substr(0, split);
    const std::string_view answer = input.substr(split + 1);
    std::vector<TCommand> commands;
    try {
        TScenarioCheck check(fuzzTickLimit);
        const std::vector<std::string_view> lines = linesOf(scenario);
        for (std::size_t i = 0; i < lines.size(); ++i)
            check.line(lines[i], static_cast<int>(i + 1));
        commands = parseScenario(scenario);
    } catch (const TScenarioError&) {
        return 0;
    }
    TReplay replay([](int, const std::string&) {});
    TChoiceTracker choices(nullptr);
    replay.addObserver(&choices);
    replay.run(commands);
    try {
        const TAnswerVerdict verdict = checkAnswer(answer, "answer", replay, choices);
        require(verdict.matches || !verdict.summary.empty(), "a difference that names no tick or task");
        require(verdict.matches || !verdict.report.empty(), "a difference with no report");
        require(verdict.fraction() >= 0 && verdict.fraction() <= 1, "a share outside 0 to 1");
        require((verdict.fraction() == 1.0) == verdict.matches, "the whole for a difference, or less for a match");
    } catch (const TReplayFailure& failure) {
        require(failure.status() == replayUnreadable, "an answer failed with another status");
    }
    return 0;
}
