// Exercises: generated scenarios, the reason behind every choice against a
// plain restatement of the rule, and answers with planted faults.
#include "answercheck.h"
#include "choicerules.h"
#include "choicetracker.h"
#include "exercisegenerator.h"
#include "outputs.h"
#include "replayrun.h"
#include "scenario.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

const std::filesystem::path cases = REPLAY_CASES_DIR;

std::string contentOf(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<std::vector<std::string>> tsvRows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            cells.push_back(line.substr(from, tab - from));
        cells.push_back(line.substr(from));
        rows.push_back(cells);
    }
    return rows;
}

// The rule restated from the list as it stood before the tick: the
// unblocked tasks if there are any, else all of them; the highest priority
// among those, the topmost on a tie; the runner-up the best of the rest.
class TRestatedChoices : public TSessionObserver {
public:
    void applied(const TSession& session, const TCommand& command) override
    {
        if (command.kind == TCommand::Kind::tick) {
            ++ticks_;
            if (session.scheduler().lastTick().chose)
                rows_.push_back(restate());
        }
        snapshot(session);
    }
    void failed(const TSession& session, const TCommand&, std::string_view) override { snapshot(session); }

    const std::vector<std::vector<std::string>>& rows() const { return rows_; }

private:
    struct TListed {
        std::string name;
        int priority;
        bool blocked;
    };

    void snapshot(const TSession& session)
    {
        listed_.clear();
        session.scheduler().tasks().forEachTask([&](const TTask& task) {
            listed_.push_back({task.name, task.priority, task.blocked});
        });
    }

    std::vector<std::string> restate() const
    {
        std::vector<const TListed*> pool;
        for (const TListed& task : listed_) {
            if (!task.blocked)
                pool.push_back(&task);
        }
        const bool allBlocked = pool.empty();
        if (allBlocked) {
            for (const TListed& task : listed_)
                pool.push_back(&task);
        }
        const std::string tick = std::to_string(ticks_);
        if (pool.empty())
            return {tick, "", ruleText(TRule::emptyList), "", ""};
        const auto best = [](const std::vector<const TListed*>& among) {
            const TListed* found = nullptr;
            for (const TListed* task : among) {
                if (!found || task->priority > found->priority)
                    found = task;
            }
            return found;
        };
        const TListed* chosen = best(pool);
        std::vector<const TListed*> rest;
        for (const TListed* task : pool) {
            if (task != chosen)
                rest.push_back(task);
        }
        const TListed* runnerUp = best(rest);
        const TRule rule = allBlocked                            ? TRule::allBlocked
            : runnerUp && runnerUp->priority == chosen->priority ? TRule::tieTopmost
                                                                 : TRule::highestPriority;
        return {tick, chosen->name, ruleText(rule), runnerUp ? runnerUp->name : "",
            runnerUp ? std::to_string(runnerUp->priority) : ""};
    }

    std::vector<TListed> listed_;
    std::vector<std::vector<std::string>> rows_;
    int ticks_ = 0;
};

// A generated exercise with random edits, blocks and removals mixed in.
std::string randomScenario(unsigned seed)
{
    std::mt19937 random(seed);
    std::string scenario = generateScenario(2 + static_cast<int>(random() % 8), seed, true);
    for (int i = 0; i < 12; ++i) {
        scenario += "add X" + std::to_string(i) + " " + std::to_string(random() % 4) + " "
            + std::to_string(random() % 4) + "\n";
        scenario += "edit " + std::to_string(random() % 3) + (random() % 2 ? " blocked=yes" : " blocked=no") + "\n";
        scenario += "edit " + std::to_string(random() % 4) + " priority=" + std::to_string(random() % 4) + "\n";
        if (random() % 3 == 0)
            scenario += "pause\n";
        if (random() % 4 == 0)
            scenario += "remove " + std::to_string(random() % 5) + "\n";
        if (random() % 5 == 0)
            scenario += "start\n";
        scenario += "tick " + std::to_string(1 + random() % 5) + "\n";
    }
    return scenario + "tick 60\n";
}

TEST(WhyRows, TheReasonOfEveryChoiceIsTheRuleRestatedFromTheListBeforeTheTick)
{
    for (unsigned seed = 1; seed <= 150; ++seed) {
        TReplay replay([](int, const std::string&) {});
        std::ostringstream why;
        TChoiceTracker choices(&why);
        TRestatedChoices restated;
        replay.addObserver(&choices);
        replay.addObserver(&restated);
        replay.run(parseScenario(randomScenario(seed)));
        std::vector<std::vector<std::string>> rows = tsvRows(why.str());
        ASSERT_FALSE(rows.empty());
        rows.erase(rows.begin());
        ASSERT_EQ(rows.size(), replay.scheduler().choiceCount()) << "seed " << seed;
        ASSERT_EQ(rows.size(), restated.rows().size()) << "seed " << seed;
        for (std::size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(rows[i], restated.rows()[i]) << "seed " << seed << ", choice " << i;
    }
}

TEST(GeneratedExercise, SameArgumentsGiveTheSameBytesAndEveryOneReplaysWithoutAModelError)
{
    EXPECT_EQ(generateScenario(7, 99, true), generateScenario(7, 99, true));
    EXPECT_NE(generateScenario(7, 99, true), generateScenario(7, 100, true));
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        for (const bool events : {false, true}) {
            const int tasks = 1 + static_cast<int>(seed % maxGeneratedTasks);
            std::string notes;
            TReplay replay([&](int line, const std::string& message) { notes += std::to_string(line) + message; });
            ASSERT_TRUE(replay.run(parseScenario(generateScenario(tasks, seed, events)))) << seed;
            ASSERT_EQ(replay.modelErrors(), 0) << seed << ": " << notes;
            ASSERT_EQ(replay.scheduler().tasks().count(), 0) << "tasks left at the end, seed " << seed;
            ASSERT_EQ(static_cast<int>(replay.records().size()) >= tasks, true);
        }
    }
}

struct TPlantedFault : test_support::TNamedCase {
    const char* answer; // the tick-and-task form
    int tick;
    TRule rule;
    const char* code;
    int ticksRight; // of the 9 ticks, counted by hand from the right answer
};

// The right answer to choice-rules.scenario, as tick and running task.
constexpr const char* rightAnswer = "Такт\tЗадача\n1\tA\n2\tA\n3\tA\n4\tB\n5\tB\n6\tC\n7\tC\n8\t-\n";

class AnswerWithAPlantedFault : public testing::TestWithParam<TPlantedFault> { };

TEST_P(AnswerWithAPlantedFault, NamesTheFirstTickThatDiffersAndTheRuleItBroke)
{
    TReplay replay([](int, const std::string&) {});
    TChoiceTracker choices(nullptr);
    replay.addObserver(&choices);
    replay.run(parseScenario(contentOf(cases / "choice-rules.scenario")));
    ASSERT_TRUE(checkAnswer(rightAnswer, "right", replay, choices).matches);
    const TAnswerVerdict verdict = checkAnswer(GetParam().answer, "answer", replay, choices);
    EXPECT_FALSE(verdict.matches);
    EXPECT_EQ(verdict.summary, "ответ расходится с проигрыванием на такте " + std::to_string(GetParam().tick));
    EXPECT_NE(verdict.report.find(std::string("Правило: ") + ruleText(GetParam().rule) + "."), std::string::npos)
        << verdict.report;
    EXPECT_EQ(verdict.firstWrongTick, GetParam().tick);
    ASSERT_TRUE(verdict.rule.has_value());
    EXPECT_STREQ(ruleCode(*verdict.rule), GetParam().code);
    EXPECT_EQ(verdict.ticks, 9);
    EXPECT_EQ(verdict.ticksRight, GetParam().ticksRight);
    EXPECT_DOUBLE_EQ(verdict.fraction(), GetParam().ticksRight / 9.0);
}

INSTANTIATE_TEST_SUITE_P(Faults, AnswerWithAPlantedFault,
    testing::Values(TPlantedFault {{"TwoRowsSwapped"}, "1\tA\n2\tB\n3\tA\n4\tA\n5\tB\n6\tC\n7\tC\n", 2,
                        TRule::runContinues, "run-to-end", 7},
        TPlantedFault {{"ExtraRunningTickLeftOut"}, "1\tA\n2\tA\n4\tB\n5\tB\n6\tC\n7\tC\n", 3, TRule::lastTickRemoves,
            "last-tick", 8},
        TPlantedFault {
            {"TieBrokenTheWrongWay"}, "1\tB\n2\tB\n3\tA\n4\tA\n5\tA\n6\tC\n7\tC\n", 1, TRule::tieTopmost, "tie", 5},
        TPlantedFault {{"BlockedTaskChosen"}, "1\tA\n2\tA\n3\tA\n4\tC\n5\tC\n6\tB\n7\tB\n", 4, TRule::blockedNotChosen,
            "blocked", 5},
        TPlantedFault {{"GapTickDropped"}, "1\tA\n2\tA\n3\tB\n4\tB\n5\tC\n6\tC\n", 3, TRule::chosenTickLater, "gap", 6},
        TPlantedFault {
            {"AllBlockedNotUnblocked"}, "1\tA\n2\tA\n3\tA\n4\tB\n5\tB\n6\t-\n", 6, TRule::allBlocked, "all-blocked", 7},
        TPlantedFault {
            {"AnExtraTick"}, "1\tA\n2\tA\n3\tA\n4\tB\n5\tB\n6\tC\n7\tC\n8\tC\n", 8, TRule::emptyList, "empty-list", 8}),
    test_support::TCaseName());

TEST(AnswerForms, TheLogAndTheStatisticsAsTheToolWritesThemMatchAndAChangedCellIsFound)
{
    TReplay replay([](int, const std::string&) {});
    TChoiceTracker choices(nullptr);
    replay.addObserver(&choices);
    replay.run(parseScenario(contentOf(cases / "choice-rules.scenario")));
    const std::string log = contentOf(cases / "choice-rules.log.tsv");
    const std::string stats = contentOf(cases / "choice-rules.stats.tsv");
    EXPECT_TRUE(checkAnswer(log, "log", replay, choices).matches);
    EXPECT_TRUE(checkAnswer(stats, "stats", replay, choices).matches);

    std::string wrongTime = log;
    wrongTime.replace(wrongTime.find("00:00:03"), 8, "00:00:04");
    const TAnswerVerdict timeVerdict = checkAnswer(wrongTime, "log", replay, choices);
    EXPECT_EQ(timeVerdict.summary, "ответ расходится с проигрыванием на такте 4");
    EXPECT_NE(timeVerdict.report.find(ruleText(TRule::logRows)), std::string::npos);

    std::string wrongChoice = log;
    const auto replaceOnce = [&](const std::string& from, const std::string& to) {
        wrongChoice.replace(wrongChoice.find(from), from.size(), to);
    };
    replaceOnce("1\tA\t5\tВыполняется", "1\tA\t5\tГотов");
    replaceOnce("1\tB\t5\tГотов", "1\tB\t5\tВыполняется");
    const TAnswerVerdict choiceVerdict = checkAnswer(wrongChoice, "log", replay, choices);
    EXPECT_EQ(choiceVerdict.summary, "ответ расходится с проигрыванием на такте 1");
    EXPECT_NE(choiceVerdict.report.find(ruleText(TRule::tieTopmost)), std::string::npos) << choiceVerdict.report;

    std::string wrongStats = stats;
    wrongStats.replace(wrongStats.find("B\t0\t4"), 5, "B\t0\t3");
    const TAnswerVerdict statsVerdict = checkAnswer(wrongStats, "stats", replay, choices);
    EXPECT_FALSE(statsVerdict.matches);
    EXPECT_NE(statsVerdict.report.find("«Первый выбор»: ожидается 4, в ответе 3"), std::string::npos)
        << statsVerdict.report;
}

} // namespace
