#include "replaytool.h"

#include "chart.h"
#include "outputs.h"
#include "replayrun.h"
#include "scenario.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace {

bool readAll(const TReplayOptions& options, std::istream& in, std::string& text)
{
    if (options.scenario == "-") {
        text.assign(std::istreambuf_iterator<char>(in), {});
        return !in.bad();
    }
    std::ifstream file(options.scenario, std::ios::binary);
    if (!file)
        return false;
    text.assign(std::istreambuf_iterator<char>(file), {});
    return !file.bad();
}

template <class Writer> bool writeOutput(const std::string& path, Writer&& write, std::ostream& err)
{
    if (path.empty())
        return true;
    std::ostringstream content;
    write(content);
    std::string error;
    if (writeWholeFile(path, content.str(), error))
        return true;
    err << error << '\n';
    return false;
}

} // namespace

int replayScenario(const TReplayOptions& options, std::istream& in, std::ostream& out, std::ostream& err)
{
    const std::string source = options.scenario == "-" ? "<stdin>" : options.scenario;
    std::string text;
    if (!readAll(options, in, text)) {
        err << source << ": не удалось прочитать сценарий\n";
        return replayUnreadable;
    }
    std::vector<TCommand> commands;
    try {
        commands = parseScenario(text);
    } catch (const TScenarioError& error) {
        err << source << ':' << error.line() << ": " << error.what() << '\n';
        return replayUnreadable;
    }

    TReplay replay(
        [&](int line, const std::string& message) { err << source << ':' << line << ": " << message << '\n'; });
    const bool whole = replay.run(commands);

    bool written = writeOutput(
        options.log, [&](std::ostream& o) { writeLogTsv(replay, o); }, err);
    written = writeOutput(
                  options.stats, [&](std::ostream& o) { writeStatsTsv(replay, o); }, err)
        && written;
    written = writeOutput(
                  options.chart, [&](std::ostream& o) { writeChartSvg(replay, o); }, err)
        && written;
    if (options.log != "-")
        writeStatsTable(replay, out);
    if (!whole)
        return replayLogFull;
    return written && replay.modelErrors() == 0 ? replayDone : replayWithErrors;
}
