// A course's tools: seeds of any text, Russian counts, the result forms a
// grader reads, answers that are empty or another student's, the older
// statistics form, and generated events that change nothing said to.
#include "answercheck.h"
#include "choicetracker.h"
#include "exercisegenerator.h"
#include "exitstatus.h"
#include "jsontext.h"
#include "outputs.h"
#include "replayrun.h"
#include "resultforms.h"
#include "russianplural.h"
#include "scenario.h"
#include "seedtext.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

const std::filesystem::path cases = REPLAY_CASES_DIR;

std::string contentOf(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

struct TCountCase : test_support::TNamedCase {
    long long count;
    const char* text;
};

class RussianCount : public testing::TestWithParam<TCountCase> { };

TEST_P(RussianCount, TakesThePluralFormOfItsCount)
{
    EXPECT_EQ(ticksCount(GetParam().count), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Ticks, RussianCount,
    testing::Values(TCountCase {{"One"}, 1, "1 такт"}, TCountCase {{"Two"}, 2, "2 такта"},
        TCountCase {{"Four"}, 4, "4 такта"}, TCountCase {{"Five"}, 5, "5 тактов"}, TCountCase {{"Zero"}, 0, "0 тактов"},
        TCountCase {{"Eleven"}, 11, "11 тактов"}, TCountCase {{"Twelve"}, 12, "12 тактов"},
        TCountCase {{"Fourteen"}, 14, "14 тактов"}, TCountCase {{"TwentyOne"}, 21, "21 такт"},
        TCountCase {{"TwentyTwo"}, 22, "22 такта"}, TCountCase {{"ThirtyThree"}, 33, "33 такта"},
        TCountCase {{"HundredOne"}, 101, "101 такт"}, TCountCase {{"HundredEleven"}, 111, "111 тактов"},
        TCountCase {{"HundredTwelve"}, 112, "112 тактов"}),
    test_support::TCaseName());

// The published test vectors of 64-bit FNV-1a.
TEST(SeedText, TextIsHashedByFnv1a64)
{
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ull);
}

struct TSeedCase : test_support::TNamedCase {
    const char* text;
    std::uint64_t value;
};

class SeedOfText : public testing::TestWithParam<TSeedCase> { };

TEST_P(SeedOfText, ADecimalIntegerIsItselfAndAnyOtherTextItsHash)
{
    EXPECT_EQ(seedOfText(GetParam().text).value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeedOfText,
    testing::Values(TSeedCase {{"Decimal"}, "42", 42}, TSeedCase {{"LeadingZeros"}, "007", 7},
        TSeedCase {{"Zero"}, "0", 0},
        TSeedCase {{"Largest"}, "18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
        TSeedCase {{"Signed"}, "-1", fnv1a64("-1")}, TSeedCase {{"WithABlank"}, " 5", fnv1a64(" 5")},
        TSeedCase {{"Hexadecimal"}, "0x10", fnv1a64("0x10")}, TSeedCase {{"Login"}, "ivanov", fnv1a64("ivanov")},
        TSeedCase {{"Cyrillic"}, "Пётр Петров", fnv1a64("Пётр Петров")}),
    test_support::TCaseName());

TEST(SeedText, AnEmptySeedOrADecimalPastTheRangeIsRefusedNamingTheOptionAndTheValue)
{
    EXPECT_THROW_MSG(seedOfText("18446744073709551616"), TReplayFailure,
        "--seed: число 18446744073709551616 больше 18446744073709551615");
    EXPECT_THROW_MSG(seedOfText("99999999999999999999999"), TReplayFailure,
        "--seed: число 99999999999999999999999 больше 18446744073709551615");
    EXPECT_THROW_MSG(seedOfText(""), TReplayFailure, "--seed: пустое значение");
}

TEST(SeedText, ADecimalSeedWritesTheExerciseItAlwaysHasAndATextSeedIsNamedInItsComment)
{
    EXPECT_EQ(generateScenario(6, seedOfText("7").value, false, seedOfText("7").shown),
        contentOf(cases / "generated-6-7.scenario"));
    const TSeed login = seedOfText("Пётр Петров");
    const std::string text = generateScenario(4, login.value, false, login.shown);
    EXPECT_TRUE(text.starts_with("# Упражнение: 4 задачи, зерно «Пётр Петров»\n")) << text;
    EXPECT_NE(text, generateScenario(4, seedOfText("Пётр Петрова").value, false));
}

struct TJsonCase : test_support::TNamedCase {
    const char* text;
    const char* literal;
};

class JsonString : public testing::TestWithParam<TJsonCase> { };

TEST_P(JsonString, EscapesWhatJsonRequires)
{
    EXPECT_EQ(jsonString(GetParam().text), GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonString,
    testing::Values(TJsonCase {{"Plain"}, "abc", "\"abc\""}, TJsonCase {{"Quote"}, "a\"b", "\"a\\\"b\""},
        TJsonCase {{"Backslash"}, "a\\b", "\"a\\\\b\""}, TJsonCase {{"Breaks"}, "a\nb\tc\r", "\"a\\nb\\tc\\r\""},
        TJsonCase {{"Control"}, "\x01\x1f", "\"\\u0001\\u001f\""}, TJsonCase {{"Cyrillic"}, "такт", "\"такт\""}),
    test_support::TCaseName());

class ChoiceRulesAnswers : public testing::Test {
protected:
    ChoiceRulesAnswers() : replay([](int, const std::string&) {}), choices(nullptr)
    {
        replay.addObserver(&choices);
        replay.run(parseScenario(contentOf(cases / "choice-rules.scenario")));
    }
    TAnswerVerdict check(const std::string& answer) { return checkAnswer(answer, "answer.tsv", replay, choices); }

    TReplay replay;
    TChoiceTracker choices;
};

TEST_F(ChoiceRulesAnswers, AnEmptyAnswerSaysItIsEmptyAndNamesNoRule)
{
    for (const char* empty : {"", "\n", "  \n\t\n"}) {
        const TAnswerVerdict verdict = check(empty);
        EXPECT_FALSE(verdict.matches);
        EXPECT_TRUE(verdict.readable);
        EXPECT_FALSE(verdict.rule.has_value());
        EXPECT_EQ(verdict.fraction(), 0.0);
        EXPECT_NE(verdict.report.find("Ответ пуст"), std::string::npos) << verdict.report;
        EXPECT_EQ(verdict.report.find("Правило"), std::string::npos) << verdict.report;
        EXPECT_NE(verdict.report.find("9 тактов"), std::string::npos) << verdict.report;
    }
}

TEST_F(ChoiceRulesAnswers, AnotherStudentsAnswerNamesTheTaskNotInTheExerciseAndNoRule)
{
    const std::string log = contentOf(cases / "choice-rules.log.tsv");
    const std::string answers[] = {"1\tA\n2\tОтчёт 1\n3\tA\n4\tB\n5\tB\n6\tC\n7\tC\n",
        log.substr(0, log.find('\n') + 1) + "1\tОтчёт 1\t5\tВыполняется\t00:00:00\n"};
    for (const std::string& answer : answers) {
        const TAnswerVerdict verdict = check(answer);
        EXPECT_FALSE(verdict.matches);
        ASSERT_TRUE(verdict.rule.has_value());
        EXPECT_STREQ(ruleCode(*verdict.rule), "foreign-task");
        EXPECT_NE(verdict.report.find("Задачи «Отчёт 1» в упражнении нет"), std::string::npos) << verdict.report;
        EXPECT_NE(verdict.report.find("другого студента"), std::string::npos) << verdict.report;
        EXPECT_EQ(verdict.report.find("Правило"), std::string::npos) << verdict.report;
    }
}

TEST_F(ChoiceRulesAnswers, TheStatisticsOfEightColumnsAreCheckedOnThoseAndACellWrongCostsItsShare)
{
    const std::string stats = contentOf(cases / "choice-rules.stats.tsv");
    std::istringstream lines(stats);
    std::string older;
    for (std::string line; std::getline(lines, line) && !line.starts_with("Среднее");) {
        std::size_t end = 0;
        for (int tab = 0; tab < 8 && end != std::string::npos; ++tab)
            end = line.find('\t', end + (tab > 0));
        older += line.substr(0, end) + "\n";
    }
    ASSERT_EQ(older.substr(0, older.find('\n')),
        "Задача\tДобавлена\tПервый выбор\tПокинула список\tГотов\tОжидает\tВыполняется\tПрерываний");
    const TAnswerVerdict olderVerdict = check(older);
    EXPECT_TRUE(olderVerdict.matches) << olderVerdict.report;
    EXPECT_EQ(olderVerdict.form, TAnswerForm::statistics);

    // 3 tasks and the averages, 10 columns: 40 cells, one of them wrong.
    std::string wrongResponse = stats;
    const std::size_t row = wrongResponse.find("\nB\t");
    const std::size_t response = wrongResponse.rfind('\t', wrongResponse.find('\n', row + 1) - 1);
    const std::size_t cell = wrongResponse.rfind('\t', response - 1) + 1;
    wrongResponse.replace(cell, response - cell, "99");
    const TAnswerVerdict verdict = check(wrongResponse);
    EXPECT_FALSE(verdict.matches);
    EXPECT_NE(verdict.report.find("столбец «Отклик»: ожидается"), std::string::npos) << verdict.report;
    EXPECT_EQ(verdict.parts, 40);
    EXPECT_DOUBLE_EQ(verdict.fraction(), 39.0 / 40.0);
    EXPECT_FALSE(verdict.ticksRight.has_value());
}

TEST_F(ChoiceRulesAnswers, ALogWithEveryTickRightButAnExtraLineIsNeverTheWhole)
{
    std::string log = contentOf(cases / "choice-rules.log.tsv");
    const TAnswerVerdict right = check(log);
    ASSERT_TRUE(right.matches);
    EXPECT_EQ(right.ticksRight, 9);
    log += "x\ty\n";
    const TAnswerVerdict verdict = check(log);
    EXPECT_FALSE(verdict.matches);
    EXPECT_LT(verdict.fraction(), 1.0);
    EXPECT_NE(fractionText(verdict), "1");
}

// Ticks the answer names past the end are wrong, each one tick; those it
// leaves empty there are as the replay has them.
TEST_F(ChoiceRulesAnswers, ATickFarPastTheEndCostsOneTickAndAnEmptyOneNothing)
{
    const std::string right = "1\tA\n2\tA\n3\tA\n4\tB\n5\tB\n6\tC\n7\tC\n";
    const TAnswerVerdict padded = check(right + "999999999\tA\n");
    EXPECT_FALSE(padded.matches);
    EXPECT_EQ(padded.firstWrongTick, 999999999);
    EXPECT_EQ(padded.parts, 10);
    EXPECT_EQ(padded.ticksRight, 9);
    ASSERT_TRUE(padded.rule.has_value());
    EXPECT_STREQ(ruleCode(*padded.rule), "empty-list");
    EXPECT_TRUE(check(right + "999999999\t-\n").matches);
}

// Blank lines before the first, and blanks around a tick number, are no
// part of the answer: each form is still told by its first line.
TEST_F(ChoiceRulesAnswers, BlankLinesBeforeTheFirstAndBlanksAroundATickChangeNothing)
{
    const std::string right = "1\tA\n2\tA\n3\tA\n4\tB\n5\tB\n6\tC\n7\tC\n";
    const std::pair<const char*, std::string> answers[]
        = {{"two columns after a blank line", "\nТакт\tЗадача\n" + right},
            {"two columns after blank lines with blanks", " \t\r\n\r\n" + right},
            {"the log after a blank line", "\n" + contentOf(cases / "choice-rules.log.tsv")},
            {"the statistics after blank lines", "\n  \n" + contentOf(cases / "choice-rules.stats.tsv")},
            {"ticks with blanks around them", "Такт\tЗадача\n 1\tA\n\t2 \tA\n  3\tA\n4\tB\n5\tB\n6\tC\n7\tC\n"},
            {"a first tick with a blank before it and no header", " 1\tA\n2\tA\n3\tA\n4\tB\n5\tB\n6\tC\n7\tC\n"}};
    for (const auto& [what, answer] : answers) {
        const TAnswerVerdict verdict = check(answer);
        EXPECT_TRUE(verdict.matches) << what << ": " << verdict.report;
    }
    EXPECT_TRUE(check("Такт\tЗадача\n0000000001\tA\n2\tA\n3\tA\n4\tB\n5\tB\n6\tC\n7\tC\n").matches)
        << "leading zeros are no part of a tick's size";
    const TAnswerVerdict numbered = check("\n\nТакт\tЗадача\n1\tA\nдва\tA\n");
    EXPECT_FALSE(numbered.readable);
    EXPECT_NE(numbered.report.find("answer.tsv:5: ожидается номер такта"), std::string::npos) << numbered.report;
}

TEST_F(ChoiceRulesAnswers, ATableThatCannotBeReadIsUnreadableWithTheLineAtFault)
{
    const TAnswerVerdict verdict = check("1\tA\nтакт два\tA\n");
    EXPECT_FALSE(verdict.readable);
    EXPECT_STREQ(verdictCode(verdict), "unreadable");
    EXPECT_NE(verdict.report.find("answer.tsv:2: ожидается номер такта"), std::string::npos) << verdict.report;
    EXPECT_EQ(fractionText(verdict), "0");

    const TAnswerVerdict tooLarge = check("1\tA\n2147483647\tC\n");
    EXPECT_FALSE(tooLarge.readable);
    EXPECT_NE(tooLarge.report.find("answer.tsv:2: номер такта больше 999999999"), std::string::npos) << tooLarge.report;
}

TEST_F(ChoiceRulesAnswers, EachResultFormWritesTheVerdictAsItsReaderTakesIt)
{
    const TAnswerVerdict right = check("1\tA\n2\tA\n3\tA\n4\tB\n5\tB\n6\tC\n7\tC\n");
    EXPECT_EQ(resultText(right, TResultForm::json, 10),
        "{\"verdict\": \"right\", \"fraction\": 1, \"ticks\": 9, \"ticks_right\": 9, \"first_wrong_tick\": null, "
        "\"rule\": null, \"message\": \"Ответ совпадает с проигрыванием: 9 тактов.\\n\"}\n");
    EXPECT_EQ(resultText(right, TResultForm::vpl, 10),
        "Comment :=>>Ответ совпадает с проигрыванием: 9 тактов.\nGrade :=>> 10\n");
    EXPECT_EQ(resultText(right, TResultForm::coderunner, 10),
        "{\"fraction\": 1, \"got\": \"Ответ совпадает с проигрыванием: 9 тактов.\\n\"}\n");

    const TAnswerVerdict wrong = check("1\tA\n2\tA\n4\tB\n5\tB\n6\tC\n7\tC\n");
    const std::string json = resultText(wrong, TResultForm::json, 10);
    EXPECT_TRUE(json.starts_with("{\"verdict\": \"wrong\", \"fraction\": 0.8889, \"ticks\": 9, \"ticks_right\": 8, "
                                 "\"first_wrong_tick\": 3, \"rule\": \"last-tick\", \"message\": \"Расхождение"))
        << json;
    const std::string vpl = resultText(wrong, TResultForm::vpl, 5);
    EXPECT_TRUE(vpl.starts_with("Comment :=>>Расхождение на такте 3.\nComment :=>>Ожидается:\n")) << vpl;
    EXPECT_TRUE(vpl.ends_with("\nGrade :=>> 4.44\n")) << vpl;
}

TEST(ResultForms, AShareThatRoundsToTheWholeOrToNothingIsKeptOffBoth)
{
    TAnswerVerdict nearly;
    nearly.parts = 100000;
    nearly.partsRight = 99999;
    EXPECT_EQ(fractionText(nearly), "0.9999");
    EXPECT_EQ(gradeText(nearly, 10), "9.99");
    TAnswerVerdict barely;
    barely.parts = 100000;
    barely.partsRight = 1;
    EXPECT_EQ(fractionText(barely), "0.0001");
    EXPECT_EQ(gradeText(barely, 10), "0.01");
    TAnswerVerdict half;
    half.parts = 4;
    half.partsRight = 2;
    EXPECT_EQ(fractionText(half), "0.5");
    EXPECT_EQ(gradeText(half, 7), "3.5");
}

// The scenario with its line `skipped` (counted from 0) left out.
std::string without(const std::string& scenario, std::size_t skipped)
{
    std::istringstream in(scenario);
    std::string out;
    std::size_t index = 0;
    for (std::string line; std::getline(in, line); ++index) {
        if (index != skipped)
            out += line + "\n";
    }
    return out;
}

std::vector<std::string> logOf(const std::string& scenario)
{
    TReplay replay([](int, const std::string&) {});
    replay.run(parseScenario(scenario));
    std::vector<std::string> rows;
    for (int row = 1; row < replay.scheduler().log().rowCount(); ++row)
        rows.push_back(logTsvRow(replay, row));
    return rows;
}

// An event is a line after "start" that is not a tick nor a comment; it
// changes nothing when the log without it is the same.
TEST(GeneratedEvents, EveryEventChangesTheLogButThoseMarkedAsTraps)
{
    int traps = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        const std::string scenario = generateScenario(2 + static_cast<int>(seed % 9), seed, true);
        const std::vector<std::string> log = logOf(scenario);
        std::istringstream in(scenario);
        bool started = false;
        bool markedTrap = false;
        std::size_t index = 0;
        for (std::string line; std::getline(in, line); ++index) {
            if (line.starts_with("#")) {
                markedTrap = line.find("не меняет") != std::string::npos;
                continue;
            }
            const bool event = started && !line.starts_with("tick ");
            started = started || line == "start";
            if (!event) {
                EXPECT_FALSE(markedTrap) << "seed " << seed << ": a mark before " << line;
                continue;
            }
            EXPECT_EQ(logOf(without(scenario, index)) == log, markedTrap) << "seed " << seed << ": " << line;
            traps += markedTrap;
            markedTrap = false;
        }
    }
    EXPECT_GT(traps, 0) << "no seed of 40 made a trap, so the marks went unchecked";
}

} // namespace
