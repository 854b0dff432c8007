// Answers checked a line at a time, from memory and from a file read a block
// at a time: where the answer ends early or late, a bad line far down, line
// breaks of either kind, a byte-order mark, lines of a tick found later.
#include "answercheck.h"
#include "answerfile.h"
#include "answerlines.h"
#include "choicetracker.h"
#include "exitstatus.h"
#include "replayrun.h"
#include "resultforms.h"
#include "scenario.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

const std::filesystem::path cases = REPLAY_CASES_DIR;

std::string contentOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::string replaced(std::string text, const std::string& what, const std::string& with)
{
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
        text.replace(at, what.size(), with);
    return text;
}

// choice-rules.scenario: A and B of priority 5, C of 9 blocked; 9 ticks, 7 of them logged.
const std::string rightLog = contentOf(cases / "choice-rules.log.tsv");
const std::string rightTable = "Такт\tЗадача\n1\tA\n2\tA\n3\tA\n4\tB\n5\tB\n6\tC\n7\tC\n";

std::string withLastLogLine(const std::function<std::string(const std::string&)>& change)
{
    std::vector<std::string> lines = linesOf(rightLog);
    lines.back() = change(lines.back());
    return joined(lines);
}

std::string emptyTicksFrom8To(int last)
{
    std::string text;
    for (int tick = 8; tick <= last; ++tick)
        text += std::to_string(tick) + "\t-\n";
    return text;
}

struct TStreamCase : test_support::TNamedCase {
    std::function<std::string()> answer;
    const char* verdict;
    const char* fraction;
    int ticksRight; // -1: none
    int firstWrongTick; // 0: none
    const char* rule; // "": none
    const char* messageStart;
};

class AnswerReadALineAtATime : public testing::TestWithParam<TStreamCase> {
protected:
    AnswerReadALineAtATime() : replay([](int, const std::string&) {}), choices(nullptr)
    {
        replay.addObserver(&choices);
        replay.run(parseScenario(contentOf(cases / "choice-rules.scenario")));
    }

    void expectVerdict(const TAnswerVerdict& verdict, const char* how)
    {
        const TStreamCase& row = GetParam();
        SCOPED_TRACE(how);
        EXPECT_STREQ(verdictCode(verdict), row.verdict) << verdict.report;
        EXPECT_EQ(fractionText(verdict), row.fraction);
        EXPECT_EQ(verdict.ticksRight.value_or(-1), row.ticksRight);
        EXPECT_EQ(verdict.firstWrongTick.value_or(0), row.firstWrongTick);
        EXPECT_EQ(verdict.rule ? ruleCode(*verdict.rule) : "", std::string(row.rule));
        EXPECT_TRUE(verdict.report.starts_with(row.messageStart)) << verdict.report;
    }

    TReplay replay;
    TChoiceTracker choices;
};

TEST_P(AnswerReadALineAtATime, GivesTheVerdictFromMemoryAndFromAFile)
{
    const std::string answer = GetParam().answer();
    expectVerdict(checkAnswer(answer, "answer.tsv", replay, choices), "from memory");

    const std::filesystem::path path = std::filesystem::temp_directory_path()
        / ("answer-lines-" + std::to_string(::getpid()) + "-" + GetParam().name + ".tsv");
    std::ofstream(path, std::ios::binary) << answer;
    {
        TAnswerFile file(path.string(), TAnswerSource::regularFile);
        expectVerdict(checkAnswer(file, "answer.tsv", replay, choices), "from a file");
    }
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Edges, AnswerReadALineAtATime,
    testing::Values(TStreamCase {{"LogWithCrLf"}, [] { return replaced(rightLog, "\n", "\r\n"); }, "right", "1", 9, 0,
                        "", "Ответ совпадает с проигрыванием: 9 тактов."},
        TStreamCase {{"LogWithoutTheLastLineBreak"}, [] { return rightLog.substr(0, rightLog.size() - 1); }, "right",
            "1", 9, 0, "", "Ответ совпадает"},
        TStreamCase {{"LogShorterThanTheRun"},
            [] {
                std::vector<std::string> lines = linesOf(rightLog);
                lines.pop_back();
                return joined(lines);
            },
            "wrong", "0.8889", 8, 7, "last-tick", "Расхождение на такте 7."},
        TStreamCase {{"LogLongerThanTheRun"}, [] { return rightLog + linesOf(rightLog).back() + "\n"; }, "wrong",
            "0.8889", 8, 7, "row", "Расхождение на такте 7."},
        TStreamCase {{"LogWrongInItsLastLine"},
            [] {
                return withLastLogLine([](const std::string& line) { return replaced(line, "Выполняется", "Готов"); });
            },
            "wrong", "0.8889", 8, 7, "last-tick", "Расхождение на такте 7."},
        TStreamCase {{"LogWithAForeignTaskInItsLastLine"},
            [] {
                return withLastLogLine([](const std::string& line) { return replaced(line, "\tC\t", "\tЧужая\t"); });
            },
            "wrong", "0.8889", 8, 7, "foreign-task", "Расхождение на такте 7."},
        TStreamCase {{"LogWithALineOfTick1AfterTick2"},
            [] {
                std::vector<std::string> lines = linesOf(rightLog);
                std::rotate(lines.begin() + 1, lines.begin() + 2, lines.begin() + 5);
                return joined(lines);
            },
            "wrong", "0.8889", 8, 1, "row", "Расхождение на такте 1."},
        TStreamCase {{"LogPaddedForManyBlocksPastTheEnd"},
            [] {
                std::string answer = rightLog;
                for (int tick = 10; tick < 20010; ++tick)
                    answer += std::to_string(tick) + "\tA\t5\tГотов\t00:00:00\n";
                return answer;
            },
            "wrong", "0.0004", 9, 10, "row", "Расхождение на такте 10."},
        TStreamCase {{"TableWithCrLfAndAByteOrderMark"},
            [] { return "\xEF\xBB\xBF" + replaced(rightTable, "\n", "\r\n"); }, "right", "1", 9, 0, "",
            "Ответ совпадает"},
        TStreamCase {{"TableShorterThanTheRun"}, [] { return replaced(rightTable, "7\tC\n", ""); }, "wrong", "0.8889",
            8, 7, "last-tick", "Расхождение на такте 7."},
        TStreamCase {{"TableNamingATaskPastTheEnd"}, [] { return rightTable + "12\tA\n"; }, "wrong", "0.9", 9, 12,
            "empty-list", "Расхождение на такте 12."},
        TStreamCase {{"TablePaddedWithEmptyTicksPastTheEnd"}, [] { return rightTable + "8\t-\n9\n10\t-\n"; }, "right",
            "1", 9, 0, "", "Ответ совпадает"},
        TStreamCase {{"TableFirstWrongInATickItLeavesOut"}, [] { return "Такт\tЗадача\n1\tA\n2\tA\n3\tA\n9\tC\n"; },
            "wrong", "0.4444", 4, 4, "gap", "Расхождение на такте 4."},
        TStreamCase {{"TableWithABadLineFarDown"}, [] { return rightTable + emptyTicksFrom8To(8999) + "конец\n"; },
            "unreadable", "0", -1, 0, "", "Ответ не читается: answer.tsv:9001: ожидается номер такта: конец"},
        TStreamCase {{"TableWithATickOutOfOrderFarDown"},
            [] { return rightTable + emptyTicksFrom8To(8999) + "5\tA\n"; }, "unreadable", "0", -1, 0, "",
            "Ответ не читается: answer.tsv:9001: такты должны идти по возрастанию"}),
    test_support::TCaseName());

TEST(AnswerLines, SplitAtEachBreakDroppingOneCarriageReturnAndKeepALastLineWithoutABreak)
{
    std::string longLine(200000, 'x');
    const std::string text = "a\r\n\r\nb\r\r\n" + longLine + "\nlast\r";
    TTextLines lines(text);
    std::vector<std::string> got;
    while (const std::optional<std::string_view> line = lines.next())
        got.emplace_back(*line);
    EXPECT_EQ(got, (std::vector<std::string> {"a", "", "b\r", longLine, "last"}));
    EXPECT_FALSE(lines.next().has_value());
}

TEST(AnswerLines, AFileThatCannotBeOpenedOrIsNotRegularIsRefusedAtOnce)
{
    try {
        TAnswerFile file("/nonexistent/answer.tsv", TAnswerSource::regularFile);
        FAIL() << "opened";
    } catch (const TReplayFailure& failure) {
        EXPECT_EQ(failure.status(), replayUnreadable);
        EXPECT_TRUE(std::string(failure.what()).starts_with("/nonexistent/answer.tsv: ")) << failure.what();
    }
    EXPECT_THROW(
        TAnswerFile(std::filesystem::temp_directory_path().string(), TAnswerSource::regularFile), TReplayFailure);
}

} // namespace
