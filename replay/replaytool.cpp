#include "replaytool.h"

#include "chart.h"
#include "outputfile.h"
#include "outputs.h"
#include "replayrun.h"
#include "safetext.h"
#include "scenarioinput.h"

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

struct TPlannedOutput {
    std::unique_ptr<TOutputFile> file;
    std::function<void(const TReplay&, std::ostream&)> write;
};

std::string shownPath(const TOutputFile& file)
{
    return file.isStandardOutput() ? "стандартный вывод" : terminalText(file.path(), 200);
}

// No output may land on the scenario or on another output.
void checkNoClashes(const std::vector<TPlannedOutput>& outputs, const TScenarioInput& input)
{
    const TFileIdentity scenario = identityOfDescriptor(input.descriptor());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const TOutputFile& file = *outputs[i].file;
        if (file.identity().clashesWith(scenario))
            throw TReplayFailure(replayBadArguments, shownPath(file) + ": это файл сценария");
        for (std::size_t j = 0; j < i; ++j) {
            if (file.identity().clashesWith(outputs[j].file->identity()))
                throw TReplayFailure(replayBadArguments,
                    shownPath(*outputs[j].file) + " и " + shownPath(file) + ": два вывода в один файл");
        }
    }
}

std::vector<TPlannedOutput> plannedOutputs(const TReplayOptions& options)
{
    std::vector<TPlannedOutput> outputs;
    const auto plan = [&](const std::string& path, std::function<void(const TReplay&, std::ostream&)> write) {
        if (!path.empty())
            outputs.push_back({std::make_unique<TOutputFile>(path), std::move(write)});
    };
    plan(options.log, [](const TReplay& replay, std::ostream& out) { writeLogTsv(replay, out); });
    plan(options.stats, [](const TReplay& replay, std::ostream& out) { writeStatsTsv(replay, out); });
    plan(options.chart, [](const TReplay& replay, std::ostream& out) { writeChartSvg(replay, out); });
    const bool standardOutputTaken = std::any_of(
        outputs.begin(), outputs.end(), [](const auto& output) { return output.file->isStandardOutput(); });
    if (!standardOutputTaken)
        plan("-", [](const TReplay& replay, std::ostream& out) { writeStatsTable(replay, out); });
    return outputs;
}

} // namespace

int replayScenario(const TReplayOptions& options, std::ostream& notes)
{
    TScenarioInput input(options.scenario);
    std::vector<TPlannedOutput> outputs = plannedOutputs(options);
    checkNoClashes(outputs, input);
    input.check();
    for (TPlannedOutput& output : outputs)
        output.file->open();

    const std::string source = terminalText(input.source(), 200);
    TReplay replay([&](int line, const std::string& message) {
        notes << source << ':' << line << ": " << terminalText(message, 200) << '\n';
    });
    bool whole = true;
    input.play([&](const TCommand& command) { return whole = replay.perform(command); });

    for (TPlannedOutput& output : outputs) {
        output.write(replay, output.file->stream());
        output.file->finishStaging();
    }
    for (TPlannedOutput& output : outputs)
        output.file->commit();
    if (!whole)
        return replayLogFull;
    return replay.modelErrors() == 0 ? replayDone : replayWithErrors;
}
