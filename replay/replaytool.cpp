#include "replaytool.h"

#include "answercheck.h"
#include "answerfile.h"
#include "chart.h"
#include "choicetracker.h"
#include "exercisegenerator.h"
#include "fileidentity.h"
#include "outputfile.h"
#include "outputs.h"
#include "replayrun.h"
#include "safetext.h"
#include "scenarioinput.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

struct TPlannedOutput {
    std::unique_ptr<TOutputFile> file;
    std::function<void(const TReplay&, std::ostream&)> write; // after the replay; null: written during it
};

std::string shownPath(const TOutputFile& file)
{
    return file.isStandardOutput() ? "стандартный вывод" : terminalText(file.path(), 200);
}

// No output may land on a file the run reads or on another output.
struct TReadFile {
    TFileIdentity identity;
    const char* what; // "это файл сценария"
};

void checkNoClashes(const std::vector<TPlannedOutput>& outputs, const std::vector<TReadFile>& inputs)
{
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const TOutputFile& file = *outputs[i].file;
        for (const TReadFile& input : inputs) {
            if (file.identity().clashesWith(input.identity))
                throw TReplayFailure(replayBadArguments, shownPath(file) + ": " + input.what);
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (file.identity().clashesWith(outputs[j].file->identity()))
                throw TReplayFailure(replayBadArguments,
                    shownPath(*outputs[j].file) + " и " + shownPath(file) + ": два вывода в один файл");
        }
    }
}

void plan(std::vector<TPlannedOutput>& outputs, const std::string& path,
    std::function<void(const TReplay&, std::ostream&)> write)
{
    if (!path.empty())
        outputs.push_back({std::make_unique<TOutputFile>(path), std::move(write)});
}

bool standardOutputTaken(const std::vector<TPlannedOutput>& outputs)
{
    return std::any_of(
        outputs.begin(), outputs.end(), [](const TPlannedOutput& output) { return output.file->isStandardOutput(); });
}

} // namespace

int replayScenario(const TReplayOptions& options, std::ostream& notes)
{
    TScenarioInput input(options.scenario);
    std::vector<TPlannedOutput> outputs;
    plan(outputs, options.log, [](const TReplay& replay, std::ostream& out) { writeLogTsv(replay, out); });
    plan(outputs, options.stats, [](const TReplay& replay, std::ostream& out) { writeStatsTsv(replay, out); });
    plan(outputs, options.chart, [](const TReplay& replay, std::ostream& out) { writeChartSvg(replay, out); });
    plan(outputs, options.why, nullptr);
    const bool checking = !options.expect.empty();
    if (checking && standardOutputTaken(outputs))
        throw TReplayFailure(replayBadArguments, "--expect пишет свой вывод на стандартный вывод: он занят");
    TAnswerVerdict verdict;
    std::vector<TReadFile> inputs {{identityOfDescriptor(input.descriptor()), "это файл сценария"}};
    if (checking)
        inputs.push_back({identityOfPath(options.expect), "это файл ответа"});
    if (!standardOutputTaken(outputs)) {
        plan(outputs, "-", [&](const TReplay& replay, std::ostream& out) {
            if (checking)
                out << verdict.report;
            else
                writeStatsTable(replay, out);
        });
    }
    checkNoClashes(outputs, inputs);
    input.check();
    const std::string answer = checking ? readAnswer(options.expect) : std::string();
    for (TPlannedOutput& output : outputs)
        output.file->open();

    const std::string source = terminalText(input.source(), 200);
    TReplay replay([&](int line, const std::string& message) {
        notes << source << ':' << line << ": " << terminalText(message, 200) << '\n';
    });
    std::ostream* why = nullptr;
    for (TPlannedOutput& output : outputs) {
        if (!output.write)
            why = &output.file->stream();
    }
    TChoiceTracker choices(why);
    replay.addObserver(&choices);
    bool whole = true;
    input.play([&](const TCommand& command) { return whole = replay.perform(command); });
    if (checking)
        verdict = checkAnswer(answer, options.expect, replay, choices);

    for (TPlannedOutput& output : outputs) {
        if (output.write)
            output.write(replay, output.file->stream());
        output.file->finishStaging();
    }
    for (TPlannedOutput& output : outputs)
        output.file->commit();
    if (checking && !verdict.matches)
        throw TReplayFailure(replayAnswerDiffers, verdict.summary);
    if (!whole)
        return replayLogFull;
    return replay.modelErrors() == 0 ? replayDone : replayWithErrors;
}

int writeGeneratedScenario(const TReplayOptions& options)
{
    const std::string text = generateScenario(*options.generate, options.seed, options.events);
    TOutputFile out("-");
    out.open();
    out.stream() << text;
    out.finishStaging();
    out.commit();
    return replayDone;
}
