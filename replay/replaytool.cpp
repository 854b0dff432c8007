#include "replaytool.h"

#include "answercheck.h"
#include "answerfile.h"
#include "chart.h"
#include "choicetracker.h"
#include "comparison.h"
#include "exercisegenerator.h"
#include "fileidentity.h"
#include "linemessage.h"
#include "logtsvstream.h"
#include "outputfile.h"
#include "outputs.h"
#include "policyoutputs.h"
#include "policyrun.h"
#include "replayrun.h"
#include "roster.h"
#include "safetext.h"
#include "scenarioinput.h"
#include "seedtext.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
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

// The outputs that follow the algorithm asked for: the rule's, or a
// policy's replayed beside it. The rule's log is written as the ticks go,
// by `logStream`, made beside the replay.
void planRunOutputs(std::vector<TPlannedOutput>& outputs, const TReplayOptions& options, const TPolicyRun* policy,
    std::unique_ptr<TLogTsvStream>& logStream)
{
    if (!policy) {
        plan(outputs, options.log, [&logStream](const TReplay&, std::ostream&) { logStream->finish(); });
        plan(outputs, options.stats, [](const TReplay& replay, std::ostream& out) { writeStatsTsv(replay, out); });
        plan(outputs, options.chart, [](const TReplay& replay, std::ostream& out) { writeChartSvg(replay, out); });
        plan(outputs, options.why, nullptr);
        return;
    }
    plan(outputs, options.log, [policy](const TReplay&, std::ostream& out) { writePolicyLogTsv(*policy, out); });
    plan(outputs, options.stats, [policy](const TReplay&, std::ostream& out) { writePolicyStatsTsv(*policy, out); });
    plan(outputs, options.chart,
        [policy](const TReplay&, std::ostream& out) { writeChartSvg(chartLanesOf(*policy), out); });
    plan(outputs, options.why, [policy](const TReplay&, std::ostream& out) { writePolicyWhyTsv(*policy, out); });
}

TPolicyOptions policyOptionsOf(const TReplayOptions& options)
{
    TPolicyOptions policy;
    // One --quantum serves rr and mlfq alike; a list only mlfq.
    if (options.quantum && options.quantum->size() == 1)
        policy.quantum = options.quantum->front();
    policy.agingTicks = options.aging.value_or(policy.agingTicks);
    policy.mlfq = mlfqOptionsOf(options);
    return policy;
}

// The forms a grader reads take every verdict as a result: status 0, and
// standard error left to failures of the tool itself.
bool forGrader(TResultForm form)
{
    return form == TResultForm::vpl || form == TResultForm::coderunner;
}

// The answer file, opened and checked before the replay, or the verdict of
// an answer that cannot be read.
std::unique_ptr<TAnswerFile> answerFile(const TReplayOptions& options, std::optional<TAnswerVerdict>& unreadable)
{
    try {
        return std::make_unique<TAnswerFile>(options.expect, TAnswerSource::regularFile);
    } catch (const TReplayFailure& failure) {
        if (options.result == TResultForm::text)
            throw TReplayFailure(replayAnswerUnreadable, failure.what());
        unreadable = unreadableAnswer(failure.what());
        return nullptr;
    }
}

// The answer read as it is checked; a failure to read it is taken as
// one to open it.
template <class Check> TAnswerVerdict checkedAnswer(const TReplayOptions& options, Check&& check)
{
    try {
        return check();
    } catch (const TReplayFailure& failure) {
        if (failure.status() != replayUnreadable)
            throw;
        if (options.result == TResultForm::text)
            throw TReplayFailure(replayAnswerUnreadable, failure.what());
        return unreadableAnswer(failure.what());
    }
}

int verdictStatus(const TReplayOptions& options, const TAnswerVerdict& verdict)
{
    if (forGrader(options.result) || verdict.matches)
        return replayDone;
    if (options.result == TResultForm::text)
        throw TReplayFailure(verdict.readable ? replayAnswerDiffers : replayAnswerUnreadable, verdict.summary);
    return verdict.readable ? replayAnswerDiffers : replayAnswerUnreadable;
}

// The log's text is made on a thread that reads the replay's log: when the
// replay ends early, that thread stops before the replay goes.
struct TStopsLogText {
    const std::unique_ptr<TLogTsvStream>& stream;
    ~TStopsLogText()
    {
        if (stream)
            stream->abandon();
    }
};

} // namespace

TMlfqOptions mlfqOptionsOf(const TReplayOptions& options)
{
    TMlfqOptions mlfq;
    mlfq.levels = options.levels.value_or(mlfq.levels);
    mlfq.quanta = options.quantum.value_or(mlfq.quanta);
    mlfq.allotments = options.allotment.value_or(mlfq.allotments);
    mlfq.boost = options.boost.value_or(mlfq.boost);
    mlfq.unblockToFront = options.unblockToFront;
    return mlfq;
}

int replayScenario(const TReplayOptions& options, std::ostream& notes)
{
    TScenarioInput input(options.scenario);
    const std::optional<TPolicyKind> policyKind = policyNamed(options.policy);
    const std::unique_ptr<TPolicyRun> policy
        = policyKind ? std::make_unique<TPolicyRun>(*policyKind, policyOptionsOf(options), true) : nullptr;
    std::unique_ptr<TComparison> comparison;
    std::vector<TPlannedOutput> outputs;
    std::unique_ptr<TLogTsvStream> logStream;
    planRunOutputs(outputs, options, policy.get(), logStream);
    TOutputFile* const ruleLog = !policy && !options.log.empty() ? outputs.front().file.get() : nullptr;
    plan(outputs, options.compare,
        [&comparison](const TReplay&, std::ostream& out) { writeComparisonTsv(*comparison, out); });
    const bool checking = !options.expect.empty();
    if (checking && standardOutputTaken(outputs))
        throw TReplayFailure(replayBadArguments, "--expect пишет свой вывод на стандартный вывод: он занят");
    std::optional<TAnswerVerdict> verdict;
    std::vector<TReadFile> inputs {{identityOfDescriptor(input.descriptor()), "это файл сценария"}};
    if (checking)
        inputs.push_back({identityOfPath(options.expect), "это файл ответа"});
    if (!standardOutputTaken(outputs)) {
        plan(outputs, "-", [&](const TReplay& replay, std::ostream& out) {
            if (checking)
                out << resultText(*verdict, options.result, options.maxGrade);
            else if (policy)
                writePolicyStatsTable(*policy, out);
            else
                writeStatsTable(replay, out);
        });
    }
    checkNoClashes(outputs, inputs);
    input.check();
    const std::unique_ptr<TAnswerFile> answer = checking ? answerFile(options, verdict) : nullptr;
    for (TPlannedOutput& output : outputs)
        output.file->open();

    std::ostream silent(nullptr);
    std::ostream& shownNotes = forGrader(options.result) ? silent : notes;
    TReplay replay([&](int line, const std::string& message) {
        shownNotes << lineMessage(input.source(), line, terminalText(message, 200)) << '\n';
    });
    const TStopsLogText stopsLogText {logStream};
    std::ostream* why = nullptr;
    for (TPlannedOutput& output : outputs) {
        if (!output.write)
            why = &output.file->stream();
    }
    TChoiceTracker choices(why);
    replay.addObserver(&choices);
    if (ruleLog) {
        logStream = std::make_unique<TLogTsvStream>(replay, ruleLog->stream());
        replay.addObserver(logStream.get());
    }
    if (policy)
        replay.addObserver(policy.get());
    if (!options.compare.empty()) {
        comparison = std::make_unique<TComparison>(replay.statistics(), policyOptionsOf(options));
        replay.addObserver(comparison.get());
    }
    bool whole = true;
    input.play([&](const TCommand& command) { return whole = replay.perform(command); });
    if (checking && !verdict)
        verdict = checkedAnswer(options, [&] {
            return policy ? checkPolicyAnswer(*answer, options.expect, *policy)
                          : checkAnswer(*answer, options.expect, replay, choices);
        });
    if (checking && !verdict->readable && options.result == TResultForm::text)
        throw TReplayFailure(replayAnswerUnreadable, verdict->summary);

    for (TPlannedOutput& output : outputs) {
        if (output.write)
            output.write(replay, output.file->stream());
        output.file->finishStaging();
    }
    for (TPlannedOutput& output : outputs)
        output.file->commit();
    if (checking && (forGrader(options.result) || !verdict->matches))
        return verdictStatus(options, *verdict);
    if (!whole)
        return replayLogFull;
    return replay.modelErrors() == 0 ? replayDone : replayWithErrors;
}

namespace {

std::string listText(const std::vector<int>& list)
{
    std::string text;
    for (const int value : list)
        text += (text.empty() ? "" : ",") + std::to_string(value);
    return text;
}

// The command-line options that set up the policy, as given or by default.
std::string policyArguments(TPolicyKind kind, const TPolicyOptions& policy)
{
    std::string arguments = " --policy " + std::string(policyName(kind));
    if (kind == TPolicyKind::roundRobin)
        arguments += " --quantum " + std::to_string(policy.quantum);
    if (kind == TPolicyKind::aging)
        arguments += " --aging " + std::to_string(policy.agingTicks);
    if (kind == TPolicyKind::mlfq) {
        const TMlfqOptions& mlfq = policy.mlfq;
        arguments += " --levels " + std::to_string(mlfq.levels) + " --quantum " + listText(mlfq.quanta)
            + " --allotment " + listText(mlfq.allotments) + " --boost " + std::to_string(mlfq.boost)
            + (mlfq.unblockToFront ? " --unblock-to-front" : "");
    }
    return arguments;
}

} // namespace

std::string exercisePolicyHeader(const TReplayOptions& options)
{
    const std::optional<TPolicyKind> kind = policyNamed(options.policy);
    if (!kind)
        return {};
    const TPolicyOptions policy = policyOptionsOf(options);
    return "# Алгоритм: " + std::string(policyName(*kind)) + " — " + makePolicy(*kind, policy)->reason() + "\n"
        + "# Проверка: scheduler-replay УПРАЖНЕНИЕ.scenario" + policyArguments(*kind, policy) + " --expect ОТВЕТ.tsv\n";
}

int writeGeneratedScenario(const TReplayOptions& options)
{
    const std::string header = exercisePolicyHeader(options);
    if (!options.roster.empty())
        return writeRosterExercises(options.roster, options.outputDir, *options.generate, options.events, header);
    const TSeed seed = seedOfText(options.seed);
    const std::string text = header + generateScenario(*options.generate, seed.value, options.events, seed.shown);
    TOutputFile out("-");
    out.open();
    out.stream() << text;
    out.finishStaging();
    out.commit();
    return replayDone;
}
