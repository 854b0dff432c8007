#include "observedrun.h"

#include "runstate.h"
#include "scenario.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string>

namespace test_support {

namespace {

std::string numberOr(const std::optional<int>& value)
{
    return value ? std::to_string(*value) : "-";
}

} // namespace

std::string stateOf(const TSession& session, const TTaskStatistics& statistics, const TComparison& comparison)
{
    const TScheduler& scheduler = session.scheduler();
    std::string state = shownState(scheduler) + " running=" + std::to_string(scheduler.running())
        + " choices=" + std::to_string(scheduler.choiceCount()) + " current="
        + std::to_string(scheduler.tasks().indexOf(scheduler.currentTask().get())) + "\n" + taskListState(scheduler);
    const TStatusLog& log = scheduler.log();
    for (int row = 0; row < log.rowCount(); ++row) {
        state += logRowState(scheduler, row) + "|" + std::to_string(statistics.laneOfRow(row)) + "|"
            + std::to_string(statistics.tickOfRow(row)) + "\n";
    }
    state += "names=" + std::to_string(log.nameCount()) + " ticks=" + std::to_string(statistics.ticks()) + " actions="
        + std::to_string(statistics.actionTicks()) + " choiceTicks=" + std::to_string(statistics.choiceTicks()) + "\n";
    for (const TTaskRecord& record : statistics.records()) {
        state += record.task->name + "|" + std::to_string(record.addedAtTick) + "|" + numberOr(record.firstChosenAtTick)
            + "|" + numberOr(record.leftAtTick) + "|" + std::to_string(record.readyTicks) + "|"
            + std::to_string(record.waitingTicks) + "|" + std::to_string(record.runningTicks) + "|"
            + std::to_string(record.cuts) + "|" + std::to_string(record.ranToEnd) + "|"
            + std::to_string(record.longestReadyRun) + "|" + std::to_string(record.readyRun) + "\n";
    }
    for (const TComparisonRow& row : comparison.rows()) {
        for (const std::string& cell : comparisonCells(row))
            state += cell + "|";
        state += "\n";
    }
    for (int row = 1; row <= comparison.policyRows(); ++row) {
        const TPolicyRun& run = comparison.policyRun(row);
        for (int tick = 1; tick <= run.ticks(); ++tick)
            state += std::to_string(run.runnerAt(tick)) + ",";
        state += "\n";
    }
    return state;
}

std::string firstDifference(const std::string& actual, const std::string& expected)
{
    std::size_t line = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        if (i >= actual.size() || i >= expected.size() || actual[i] != expected[i]) {
            const auto lineOf = [start](const std::string& text) {
                return start >= text.size() ? std::string("(end)") : text.substr(start, text.find('\n', start) - start);
            };
            return "line " + std::to_string(line) + ": " + lineOf(actual) + " instead of " + lineOf(expected);
        }
        if (actual[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    return {};
}

std::string replayedState(const std::string& journal)
{
    TObservedRun replay;
    replayForReturn(replay.session, parseScenario(journal));
    return replay.state();
}

void randomRun(TSession& session, unsigned seed, int tasks, int commands)
{
    std::mt19937 random(seed);
    const auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    for (int task = 0; task < tasks; ++task)
        session.addTask("t" + std::to_string(pick(tasks)), 20 + pick(400), pick(6));
    session.start();
    std::uint32_t second = 3600;
    for (int i = 0; i < commands; ++i) {
        const int lines = session.scheduler().tasks().count();
        try {
            switch (pick(40)) {
            case 0: session.addTask("n" + std::to_string(pick(9)), pick(300), pick(6) - 1); break;
            case 1: session.removeLine(pick(lines + 1)); break;
            case 2:
                session.editLine(pick(lines + 1), {"e" + std::to_string(pick(3)), pick(6), pick(200), pick(4) == 0});
                break;
            case 3: session.interrupt(); break;
            case 4: session.stop(); break;
            case 5:
            case 6: session.start(); break;
            case 7: session.setInterval(static_cast<std::uint32_t>(1 + pick(3) * 500)); break;
            case 8: session.step(TTimeOfDay::fromSecondsOfDay(second)); break;
            default:
                second += pick(4) == 0 ? 1 : 0;
                if (session.scheduler().ticking())
                    session.tick(TTimeOfDay::fromSecondsOfDay(second));
            }
        } catch (const std::exception&) {
        }
    }
    session.stop();
}

} // namespace test_support
