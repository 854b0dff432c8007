// Scenario files replayed through the tool's library, compared with the log
// and statistics checked in beside them; bad lines; the full log; the chart.
#include "chart.h"
#include "choicetracker.h"
#include "outputs.h"
#include "replayrun.h"
#include "replaytool.h"
#include "scenario.h"
#include "statuspalette.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

const std::filesystem::path cases = REPLAY_CASES_DIR;

std::string contentOf(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

struct TReplayed {
    std::string log, stats, why, notes;
    bool whole;
};

TReplayed replay(const std::string& name, const std::string& scenario)
{
    std::ostringstream notes;
    TReplay replay(
        [&](int line, const std::string& message) { notes << name << ':' << line << ": " << message << '\n'; });
    std::ostringstream log, stats, why;
    TChoiceTracker choices(&why);
    replay.addObserver(&choices);
    const bool whole = replay.run(parseScenario(scenario));
    writeLogTsv(replay, log);
    writeStatsTsv(replay, stats);
    return {log.str(), stats.str(), why.str(), notes.str(), whole};
}

// Choices of an empty list at consecutive ticks share a note; each tick
// still finds its own choice, and a tick that chose nothing finds none.
TEST(ChoiceNotes, EveryTickOfARunOfEmptyListChoicesFindsItsChoice)
{
    TReplay replay([](int, const std::string&) {});
    TChoiceTracker choices(nullptr);
    replay.addObserver(&choices);
    ASSERT_TRUE(replay.run(parseScenario("interval 100\nstart\ntick 3\nadd A 2 1\ntick 2\nstart\ntick 2\n")));
    // Ticks 0 to 8: A is chosen at 4 and, after the start cut its run, at 6, which removes it.
    using R = TChoiceReason;
    const std::vector<std::optional<R>> expected {std::nullopt, R::emptyList, R::emptyList, R::emptyList,
        R::highestPriority, std::nullopt, R::highestPriority, R::emptyList, std::nullopt};
    for (int tick = 0; tick <= 8; ++tick) {
        const TChoiceTracker::TNote* note = choices.noteAt(tick);
        EXPECT_EQ(note ? std::optional<R>(note->reason) : std::nullopt, expected[static_cast<std::size_t>(tick)])
            << tick;
    }
    EXPECT_TRUE(choices.noteAt(6)->afterCut);
    EXPECT_EQ(choices.notes().size(), 4u);
}

class ScenarioFile : public testing::TestWithParam<const char*> { };

TEST_P(ScenarioFile, LogAndStatisticsAreTheOnesCheckedIn)
{
    const std::string name = GetParam();
    const TReplayed replayed = replay(name + ".scenario", contentOf(cases / (name + ".scenario")));
    EXPECT_TRUE(replayed.whole);
    EXPECT_EQ(replayed.log, contentOf(cases / (name + ".log.tsv")));
    EXPECT_EQ(replayed.stats, contentOf(cases / (name + ".stats.tsv")));
    EXPECT_EQ(replayed.why, contentOf(cases / (name + ".why.tsv")));
    const std::filesystem::path notes = cases / (name + ".stderr");
    EXPECT_EQ(replayed.notes, std::filesystem::exists(notes) ? contentOf(notes) : std::string());
}

INSTANTIATE_TEST_SUITE_P(Cases, ScenarioFile,
    testing::Values("ab", "choice-rules", "interrupted-resumes", "current-removed", "priority-zero", "rename",
        "count-overwrite", "empty-list", "stop-then-ticks", "interval-changes"),
    [](const auto& info) {
        std::string name = info.param;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

struct TBadLine : test_support::TNamedCase {
    const char* scenario;
    int line;
    const char* message;
};

class BadLine : public testing::TestWithParam<TBadLine> { };

TEST_P(BadLine, StopsWithItsLineAndMessage)
{
    try {
        parseScenario(GetParam().scenario);
        FAIL() << "read without an error";
    } catch (const TScenarioError& error) {
        EXPECT_EQ(error.line(), GetParam().line);
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, BadLine,
    testing::Values(TBadLine {{"UnknownCommand"}, "start\n\nfly 3\n", 3, "неизвестная команда: fly"},
        TBadLine {{"AddWithoutPriority"}, "add A 3\n", 1, "ожидается: add ИМЯ ДЕЙСТВИЙ ПРИОРИТЕТ"},
        TBadLine {{"ActionsNotANumber"}, "# c\nadd A many 3\n", 2, "число действий: не число: many"},
        TBadLine {{"OpenQuote"}, "add \"A B 3 4\n", 1, "кавычка не закрыта"},
        TBadLine {{"StartWithArgument"}, "start now\n", 1, "ожидается: start"},
        TBadLine {{"NegativeLine"}, "remove -1\n", 1, "строка списка: ожидается целое число от 0: -1"},
        TBadLine {{"NegativeTicks"}, "tick -2\n", 1, "число тактов: ожидается целое число от 0: -2"},
        TBadLine {{"UnknownEditField"}, "edit 0 colour=red\n", 1, "неизвестное поле: colour"},
        TBadLine {{"EditFieldWithoutValue"}, "edit 0 priority\n", 1, "ожидается поле=значение: priority"},
        TBadLine {{"BlockedNeitherYesNorNo"}, "edit 0 blocked=maybe\n", 1, "blocked=yes или blocked=no: blocked=maybe"},
        TBadLine {{"ClockOutOfRange"}, "clock 24:00:00\n", 1, "время в виде чч:мм:сс: 24:00:00"},
        TBadLine {{"ClockWithoutSeconds"}, "clock 10:00\n", 1, "время в виде чч:мм:сс: 10:00"},
        TBadLine {{"PauseWithArgument"}, "pause 1\n", 1, "ожидается: pause"},
        TBadLine {{"StepWithArgument"}, "step 2\n", 1, "ожидается: step"},
        TBadLine {{"RemoveWithoutLine"}, "remove\n", 1, "ожидается: remove СТРОКА"},
        TBadLine {{"EditWithoutLine"}, "edit\n", 1, "ожидается: edit СТРОКА поле=значение..."},
        TBadLine {{"IntervalWithTwo"}, "interval 1 2\n", 1, "ожидается: interval МС"},
        TBadLine {{"TickWithoutCount"}, "tick\n", 1, "ожидается: tick N"},
        TBadLine {{"ClockWithoutTime"}, "clock\n", 1, "ожидается: clock чч:мм:сс"},
        TBadLine {{"IntervalNotANumber"}, "interval soon\n", 1, "длительность: не число: soon"},
        TBadLine {{"PriorityNotANumber"}, "add A 3 high\n", 1, "приоритет: не число: high"}),
    test_support::TCaseName());

TEST(ScenarioReading, NumbersAreClampedIntoTheBoxesRangesAndQuotesHoldBlanks)
{
    const auto commands = parseScenario("add \"a \\\"quoted\\\" name\" 5000000 -3 # comment\ninterval 2000000\n"
                                        "edit 0 name=\"x y\" priority=5000 actions=-1 blocked=yes\n"
                                        "interval 99999999999999999999999\n");
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[3].milliseconds, 1000000);
    EXPECT_EQ(commands[0].name, "a \"quoted\" name");
    EXPECT_EQ(commands[0].actions, 1000000);
    EXPECT_EQ(commands[0].priority, 0);
    EXPECT_EQ(commands[1].milliseconds, 1000000);
    EXPECT_EQ(*commands[2].edit.name, "x y");
    EXPECT_EQ(*commands[2].edit.priority, 1000);
    EXPECT_EQ(*commands[2].edit.actions, 0);
    EXPECT_TRUE(*commands[2].edit.blocked);
}

// Every command written as the journal writes it reads back as the same
// line, its ticks and milliseconds each in a field of their own.
struct TWrittenLine : test_support::TNamedCase {
    const char* line;
    std::int64_t ticks;
    std::uint32_t milliseconds;
};

class WrittenLine : public testing::TestWithParam<TWrittenLine> { };

TEST_P(WrittenLine, ReadsBackAsItself)
{
    const std::vector<TCommand> commands = parseScenario(GetParam().line);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(scenarioLine(commands[0]), GetParam().line);
    EXPECT_EQ(commands[0].ticks, GetParam().ticks);
    EXPECT_EQ(commands[0].milliseconds, GetParam().milliseconds);
}

INSTANTIATE_TEST_SUITE_P(Commands, WrittenLine,
    testing::Values(TWrittenLine {{"Add"}, "add \"два слова\" 3 4", 0, 0}, TWrittenLine {{"Start"}, "start", 0, 0},
        TWrittenLine {{"Stop"}, "stop", 0, 0}, TWrittenLine {{"Pause"}, "pause", 0, 0},
        TWrittenLine {{"Remove"}, "remove 2", 0, 0},
        TWrittenLine {{"EditEveryField"}, "edit 1 name=\"x\\ty\" priority=3 actions=4 blocked=no", 0, 0},
        TWrittenLine {{"EditOneField"}, "edit 0 blocked=yes", 0, 0}, TWrittenLine {{"EditNoField"}, "edit 5", 0, 0},
        TWrittenLine {{"Interval"}, "interval 250", 0, 250}, TWrittenLine {{"Tick"}, "tick 7", 7, 0},
        TWrittenLine {{"Clock"}, "clock 09:05:01", 0, 0}, TWrittenLine {{"Step"}, "step", 1, 0}),
    test_support::TCaseName());

TEST(ScenarioReplay, ModelErrorsAreReportedWithTheirLineAndTheReplayGoesOn)
{
    const TReplayed replayed = replay("s", "add A 2 1\nremove 3\nedit 5 priority=1\nadd \"\" 1 1\nstart\ntick 1\n");
    EXPECT_EQ(replayed.notes,
        "s:2: List index out of bounds (3)\ns:3: List index out of bounds (5)\ns:4: пустое имя: задача не добавлена\n");
    EXPECT_EQ(std::count(replayed.log.begin(), replayed.log.end(), '\n'), 2);
}

std::string fullLogScenario()
{
    std::string scenario;
    for (int i = 0; i < 1000; ++i)
        scenario += "add T" + std::to_string(i) + " 1000000 " + std::to_string(1 + i % 1000) + "\n";
    return scenario + "interval 1\nstart\ntick 2000\n";
}

TEST(ScenarioReplay, AFullLogStopsAtTheTickThatFoundItFullWithEverythingBeforeKept)
{
    const TReplayed replayed = replay("full", fullLogScenario());
    EXPECT_FALSE(replayed.whole);
    EXPECT_EQ(replayed.notes, "full:1003: Журнал заполнен: 1048560 строк. Моделирование остановлено\n");
    EXPECT_EQ(std::count(replayed.log.begin(), replayed.log.end(), '\n'), 1 + 1048 * 1000);
    const std::string lastLine = replayed.log.substr(replayed.log.rfind('\n', replayed.log.size() - 2) + 1);
    EXPECT_EQ(lastLine, "1048\tT999\t1000\tВыполняется\t00:00:01\n");
}

TEST(ScenarioTool, ExitStatusSaysWhatHappened)
{
    // A folder of this process's own: runs side by side must not meet.
    const std::filesystem::path folder
        = std::filesystem::path(testing::TempDir()) / ("replay-status-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto run = [&](const std::string& scenario) {
        const std::filesystem::path file = folder / "case.scenario";
        std::ofstream(file, std::ios::binary) << scenario;
        TReplayOptions options;
        options.scenario = file.string();
        options.log = (folder / "case.log.tsv").string();
        std::ostringstream notes;
        try {
            return replayScenario(options, notes);
        } catch (const TReplayFailure& failure) {
            EXPECT_FALSE(std::filesystem::exists(options.log)) << "an output written for a failed run";
            return static_cast<int>(failure.status());
        }
    };
    EXPECT_EQ(run("add A 1 1\nstart\ntick 3\n"), replayDone);
    EXPECT_EQ(run("remove 0\n"), replayWithErrors);
    std::filesystem::remove(folder / "case.log.tsv");
    EXPECT_EQ(run("add A\n"), replayUnreadable);
    EXPECT_EQ(run(fullLogScenario()), replayLogFull);
    std::filesystem::remove_all(folder);
}

int countOf(const std::string& text, const std::string& piece)
{
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

// The cells of a chart: its <rect> elements inside lanes, as written.
std::vector<std::string> cellsOf(const std::string& svg)
{
    std::vector<std::string> cells;
    for (std::size_t at = svg.find("<rect class=\""); at != std::string::npos;
         at = svg.find("<rect class=\"", at + 1)) {
        const std::string cell = svg.substr(at, svg.find("/>", at) - at);
        if (cell.find("data-ticks=") != std::string::npos)
            cells.push_back(cell);
    }
    return cells;
}

int cellsWith(const std::string& svg, const std::string& status, const std::string& ticksFrom = {})
{
    const auto cells = cellsOf(svg);
    return static_cast<int>(std::count_if(cells.begin(), cells.end(), [&](const std::string& cell) {
        return cell.starts_with("<rect class=\"" + status + "\"")
            && cell.find("data-ticks=\"" + ticksFrom) != std::string::npos;
    }));
}

std::string chartOf(const std::string& scenario)
{
    TReplay replay([](int, const std::string&) {});
    replay.run(parseScenario(scenario));
    std::ostringstream svg;
    writeChartSvg(replay, svg);
    return svg.str();
}

TEST(TimelineChart, OneLanePerTaskAndOneCellPerTickColouredByStatus)
{
    const std::string svg = chartOf(contentOf(cases / "ab.scenario"));
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_EQ(countOf(svg, "<svg "), 1);
    EXPECT_EQ(countOf(svg, "</svg>"), 1);
    EXPECT_EQ(countOf(svg, "<g class=\"lane\""), 2);
    EXPECT_EQ(countOf(svg, "</g>"), 2);
    // A: ready on ticks 1-3, running on 4-7; B: running on 1-3.
    EXPECT_EQ(cellsOf(svg).size(), 10u);
    EXPECT_EQ(cellsWith(svg, "ready"), 3);
    for (const char* tick : {"1-1", "2-2", "3-3"})
        EXPECT_EQ(cellsWith(svg, "ready", tick), 1) << tick;
    EXPECT_EQ(cellsWith(svg, "running"), 7);
    EXPECT_EQ(cellsWith(svg, "waiting"), 0);
    for (const char* word : {"Выполняется", "Готов", "Ожидает", "Такты"})
        EXPECT_NE(svg.find(word), std::string::npos) << word;
}

TEST(TimelineChart, ManyTicksAreGroupedIntoBandsShowingTheCommonestStatus)
{
    const std::string svg = chartOf("add A 1000000 10\nadd B 1000000 5\nstart\ntick 100000\n");
    EXPECT_NE(svg.find("data-ticks-per-band=\"100\""), std::string::npos);
    EXPECT_EQ(cellsWith(svg, "running"), 1000);
    EXPECT_EQ(cellsWith(svg, "ready"), 1000);
    EXPECT_EQ(countOf(svg, "data-ticks=\"99901-100000\""), 2);

    // Bands of 4 ticks. A runs ticks 1 to 3 and waits from 4 on, after its
    // interruption; B is ready on 1 to 3 and runs from 4 on.
    const std::string mixed = chartOf("add A 1000000 10\nadd B 1000000 5\nstart\ntick 2\npause\ntick 3998\n");
    EXPECT_NE(mixed.find("data-ticks-per-band=\"4\""), std::string::npos);
    const std::size_t laneB = mixed.find("data-task=\"B\"");
    const std::string laneA = mixed.substr(0, laneB);
    const std::string runningFill = "fill=\"" + statusFill(TTaskStatus::running).hex() + "\"";
    const std::string readyFill = "fill=\"" + statusFill(TTaskStatus::ready).hex() + "\"";
    EXPECT_NE(laneA.find("<rect class=\"running\" " + runningFill
                  + " x=\"180\" y=\"44\" width=\"1\" height=\"16\" data-ticks=\"1-4\"/>"),
        std::string::npos);
    EXPECT_NE(mixed.find(
                  "class=\"ready\" " + readyFill + " x=\"180\" y=\"64\" width=\"1\" height=\"16\" data-ticks=\"1-4\"/>",
                  laneB),
        std::string::npos);
    EXPECT_EQ(countOf(laneA, "class=\"waiting\""), 999);
}

} // namespace
