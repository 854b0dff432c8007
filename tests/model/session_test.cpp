#include "journal.h"
#include "modelerror.h"
#include "replaylimits.h"
#include "scenario.h"
#include "scenarioplayer.h"
#include "session.h"

#include "gtestsupport.h"
#include "journalledsession.h"
#include "sessionfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// The journal's lines after its two opening comments.
std::vector<std::string> journalLines(const TJournal& journal)
{
    std::vector<std::string> lines;
    std::string text = journal.text();
    std::size_t start = 0;
    for (int skipped = 0; skipped < 2; ++skipped)
        start = text.find('\n', start) + 1;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

struct CommandCase : test_support::TNamedCase {
    std::function<void(TSession&)> command;
    std::vector<std::string> journal; // after "add A 5 10" and "add B 3 20"
    std::string tasks; // each listed task as "name opCount priority blocked"
    std::optional<std::string> thrown = {}; // the message of the TModelError it must throw
};

class CommandLayer : public testing::TestWithParam<CommandCase> {
protected:
    CommandLayer() : journal("p", "d")
    {
        session.writeLogHeader();
        session.addObserver(&journal);
        session.addTask("A", 5, 10);
        session.addTask("B", 3, 20);
    }

    std::string tasks() const
    {
        std::string text;
        const TTaskList& list = session.scheduler().tasks();
        for (int i = 0; i < list.count(); ++i) {
            const TTask& task = *list.taskAt(i);
            text += (i ? ";" : "") + task.name + " " + std::to_string(task.opCount) + " "
                + std::to_string(task.priority) + (task.blocked ? " blocked" : "");
        }
        return text;
    }

    TSession session;
    TJournal journal;
};

TEST_P(CommandLayer, AppliesTheCommandAndJournalsItAsApplied)
{
    const CommandCase& c = GetParam();
    EXPECT_EQ(test_support::messageThrown<TModelError>([&] { c.command(session); }), c.thrown);
    std::vector<std::string> expected {"add \"A\" 5 10", "add \"B\" 3 20"};
    expected.insert(expected.end(), c.journal.begin(), c.journal.end());
    EXPECT_EQ(journalLines(journal), expected);
    EXPECT_EQ(tasks(), c.tasks);
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandLayer,
    testing::Values(CommandCase {"AddClampsIntoTheBoxesRanges", [](TSession& s) { s.addTask("C d", 5000000, -3); },
                        {"add \"C d\" 1000000 0"}, "A 5 10;B 3 20;C d 1000000 0"},
        CommandCase {"AddWithAnEmptyNameDoesNothing", [](TSession& s) { s.addTask("", 1, 1); }, {}, "A 5 10;B 3 20"},
        CommandCase {"RemoveWithoutSelectionDoesNothing", [](TSession& s) { s.removeLine(-1); }, {}, "A 5 10;B 3 20"},
        CommandCase {"RemoveALine", [](TSession& s) { s.removeLine(0); }, {"remove 0"}, "B 3 20"},
        CommandCase {"RemoveBeyondTheListIsAnIndexError", [](TSession& s) { s.removeLine(7); },
            {"# remove 7: List index out of bounds (7)"}, "A 5 10;B 3 20", "List index out of bounds (7)"},
        CommandCase {"EditNamesAllFourFields",
            [](TSession& s) {
                s.editLine(1, {std::string("B2"), 7, 40, true});
            },
            {"edit 1 name=\"B2\" priority=7 actions=40 blocked=yes"}, "A 5 10;B2 40 7 blocked"},
        CommandCase {"EditWithAnEmptyNameKeepsTheName",
            [](TSession& s) {
                s.editLine(0, {std::string(), 0, 0, false});
            },
            {"edit 0 name=\"A\" priority=0 actions=0 blocked=no"},
            "A 0 0"
            ";B 3 20"},
        CommandCase {"EditLeavesOutWhatTheEditorLoads",
            [](TSession& s) {
                s.editLine(0, {{}, {}, {}, true});
            },
            {"edit 0 name=\"A\" priority=10 actions=5 blocked=yes"}, "A 5 10 blocked;B 3 20"},
        CommandCase {"EditWithoutSelectionIsAnIndexError", [](TSession& s) { s.editLine(-1, {}); },
            {"# edit -1: List index out of bounds (-1)"}, "A 5 10;B 3 20", "List index out of bounds (-1)"},
        CommandCase {"StartStopInterruptInterval",
            [](TSession& s) {
                s.start();
                s.interrupt();
                s.setInterval(4294967291u);
                s.stop();
            },
            {"start", "pause", "interval 4294967291", "stop"}, "A 5 10;B 3 20"},
        CommandCase {"StepsWhileStoppedAreLinesOfTheirOwnWithTheirClock",
            [](TSession& s) {
                s.step({10, 0, 0});
                s.step({10, 0, 1});
                s.step({10, 0, 5});
            },
            {"clock 10:00:00", "step", "step", "clock 10:00:05", "step"}, "A 5 10;B 0 20"}),
    test_support::TCaseName());

TEST(Journal, ConsecutiveTicksShareALineAndAClockLineMarksEachChangeOfTheSecond)
{
    TSession session;
    TJournal journal("p", "d");
    session.addObserver(&journal);
    session.addTask("A", 100, 1);
    session.start();
    session.setInterval(100);
    for (int i = 0; i < 25; ++i)
        session.tick({10, 0, i / 10}); // ten ticks a second, as the replay's clock gives them
    session.stop();
    EXPECT_EQ(journalLines(journal),
        (std::vector<std::string> {"add \"A\" 100 1", "start", "interval 100", "clock 10:00:00", "tick 25", "stop"}));
}

// A line the reader would refuse is told, with its number, and only from
// the line that passed the limit on.
TEST(Journal, SaysWhichLineIsPastTheReadersLimit)
{
    TSession session;
    TJournal journal("p", "d");
    session.addObserver(&journal);
    session.addTask(std::string(replayLimits::lineBytes - 20, 'x'), 1, 1);
    EXPECT_TRUE(journal.readable());
    session.start();
    session.addTask(std::string(replayLimits::lineBytes, 'y'), 1, 1);
    EXPECT_FALSE(journal.readable());
    EXPECT_EQ(journal.longestLineNumber(), 5);
    session.reset();
    EXPECT_TRUE(journal.readable());
}

// An observer that keeps what it heard, to see what replaceWith tells.
class TResetCounter : public TSessionObserver {
public:
    void applied(const TSession&, const TCommand&) override { ++commands; }
    void failed(const TSession&, const TCommand&, std::string_view) override { }
    void sessionReset(const TSession& session) override
    {
        ++resets;
        tasksAtReset = session.scheduler().tasks().count();
    }
    void stoppedForReturn(const TSession&) override { ++returns; }
    int commands = 0;
    int resets = 0;
    int tasksAtReset = -1;
    int returns = 0;
};

// What asks the session for nothing is heard by no observer, and says so.
TEST(Session, PerformTellsWhatAskedForNothing)
{
    TSession session;
    session.writeLogHeader();
    TResetCounter observer;
    session.addObserver(&observer);
    TCommand command;
    command.kind = TCommand::Kind::add;
    EXPECT_FALSE(session.perform(command));
    command.kind = TCommand::Kind::remove;
    command.listLine = -1;
    EXPECT_FALSE(session.perform(command));
    command.kind = TCommand::Kind::clock;
    EXPECT_FALSE(session.perform(command));
    EXPECT_EQ(observer.commands, 0);
    EXPECT_EQ(session.scheduler().tasks().count(), 0);
    command.kind = TCommand::Kind::add;
    command.name = "A";
    command.actions = 9;
    command.priority = 5;
    EXPECT_TRUE(session.perform(command));
    command.kind = TCommand::Kind::start;
    EXPECT_TRUE(session.perform(command));
    command.kind = TCommand::Kind::tick;
    command.ticks = 3;
    EXPECT_TRUE(session.perform(command));
    EXPECT_EQ(observer.commands, 5);
    EXPECT_EQ(session.scheduler().log().rowCount(), 4);
}

// The stop a return to an earlier step implies is told as what it is, and
// the journal, which keeps the run's commands, leaves it out.
TEST(Session, AStopForAReturnIsNoCommandOfTheRun)
{
    test_support::TJournalledSession run;
    TResetCounter observer;
    run.session.addObserver(&observer);
    run.session.addTask("A", 5, 1);
    run.session.start();
    run.session.stopForReturn();
    EXPECT_FALSE(run.session.scheduler().ticking());
    EXPECT_EQ(observer.returns, 1);
    EXPECT_EQ(observer.commands, 2);
    EXPECT_EQ(journalLines(run.journal), (std::vector<std::string> {"add \"A\" 5 1", "start"}));
}

// The window takes a run replayed elsewhere: its observers hear a reset
// (with no task left), then the session is the other's, rows included.
TEST(Session, ReplaceWithTakesTheOtherRunAfterTellingAReset)
{
    TSession session;
    session.writeLogHeader();
    session.addTask("old", 5, 1);
    TResetCounter observer;
    session.addObserver(&observer);
    TSession other;
    other.writeLogHeader();
    other.addTask("A", 3, 10);
    other.addTask("B", 2, 20);
    other.start();
    other.tick({10, 0, 0});
    session.replaceWith(other);
    EXPECT_EQ(observer.resets, 1);
    EXPECT_EQ(observer.tasksAtReset, 0);
    EXPECT_EQ(observer.commands, 0);
    ASSERT_EQ(session.scheduler().tasks().count(), 2);
    EXPECT_EQ(session.scheduler().tasks().taskAt(1)->name, "B");
    EXPECT_TRUE(session.scheduler().ticking());
    EXPECT_EQ(session.scheduler().log().rowCount(), 3);
    EXPECT_EQ(session.scheduler().log().cell(0, 1), "A");
    session.tick({10, 0, 1});
    EXPECT_EQ(observer.commands, 1);
}

TEST(Journal, AFailedTickIsACommentAndTheTicksStopAsTheyDidInTheRun)
{
    TSession session;
    TJournal journal("p", "d");
    session.addObserver(&journal);
    session.addTask("A", 100, 1);
    session.start();
    TStatusLog& log = TSessionFixture::log(session);
    while (log.hasRoomFor(1))
        log.writeTaskToTable(*session.scheduler().tasks().taskAt(0), nullptr, {});
    EXPECT_THROW(session.tick({}), TLogFull);
    const std::vector<std::string> lines = journalLines(journal);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "# tick 1: " + TStatusLog::fullMessage());
    EXPECT_EQ(lines[3], "stop");
}

TEST(ScenarioLine, ReadsBackAsTheSameCommandWhateverTheName)
{
    for (const std::string name : {"plain", "два слова", "a \"quoted\" one", "tab\there", "line\nbreak", "back\\slash",
             "# not a comment", "ctrl\x01char", " "}) {
        TCommand add;
        add.kind = TCommand::Kind::add;
        add.name = name;
        add.actions = 7;
        add.priority = 9;
        const std::vector<TCommand> read = parseScenario(scenarioLine(add) + "\n");
        ASSERT_EQ(read.size(), 1u) << name;
        EXPECT_EQ(read[0].name, name);
        EXPECT_EQ(read[0].actions, 7);
        EXPECT_EQ(read[0].priority, 9);

        TCommand edit;
        edit.kind = TCommand::Kind::edit;
        edit.listLine = 3;
        edit.edit.name = name;
        edit.edit.priority = 1;
        edit.edit.actions = 2;
        edit.edit.blocked = true;
        const std::vector<TCommand> readEdit = parseScenario(scenarioLine(edit));
        ASSERT_EQ(readEdit.size(), 1u) << name;
        EXPECT_EQ(readEdit[0].edit.name, name);
        EXPECT_EQ(readEdit[0].listLine, 3);
        EXPECT_EQ(readEdit[0].edit.blocked, true);
    }
}

// Every cell of the log, the list's lines and the shown values.
std::vector<std::string> stateOf(const TScheduler& s)
{
    std::vector<std::string> state;
    for (int row = 0; row < s.log().rowCount(); ++row) {
        for (int column = 0; column < 4; ++column)
            state.push_back(s.log().cell(column, row));
    }
    for (int i = 0; i < s.tasks().count(); ++i)
        state.push_back("line " + s.tasks().textAt(i));
    state.push_back(s.shownName() + " " + std::to_string(s.shownPriority()) + " " + std::to_string(s.shownRemaining())
        + (s.ticking() ? " ticking " : " stopped ") + std::to_string(s.interval()));
    return state;
}

// Random commands at random times, as a user gives them; the journal
// replayed into a fresh session gives the same state.
TEST(Journal, ReplayedGivesTheSameRunOverRandomCommandSequences)
{
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        TSession live;
        live.writeLogHeader();
        TJournal journal("p", "d");
        live.addObserver(&journal);
        std::uint32_t seconds = 36000;
        const char* const names[] = {"A", "Б в", "q\"uote", "t\tab", "", "x"};
        for (int step = 0; step < 400; ++step) {
            const int line = static_cast<int>(random() % 6) - 1;
            try {
                switch (random() % 10) {
                case 0: live.addTask(names[random() % 6], random() % 8, random() % 5); break;
                case 1: live.removeLine(line); break;
                case 2:
                    live.editLine(
                        line, {std::string(names[random() % 6]), random() % 5, random() % 6, random() % 3 == 0});
                    break;
                case 3: live.start(); break;
                case 4: live.stop(); break;
                case 5: live.interrupt(); break;
                case 6: live.setInterval(random() % 4 == 0 ? 0 : 1 + random() % 1500); break;
                case 7:
                    seconds += random() % 2;
                    live.step(TTimeOfDay::fromSecondsOfDay(seconds));
                    break;
                default:
                    if (live.scheduler().ticking() && live.scheduler().interval() != 0) {
                        seconds += random() % 3;
                        live.tick(TTimeOfDay::fromSecondsOfDay(seconds));
                    }
                }
            } catch (const TModelError&) {
            }
        }
        TSession replayed;
        replayed.writeLogHeader();
        TScenarioPlayer player(replayed, [](int, const std::string&) {});
        for (const TCommand& command : parseScenario(journal.text()))
            ASSERT_TRUE(player.perform(command));
        EXPECT_EQ(stateOf(replayed.scheduler()), stateOf(live.scheduler()));
    }
}

} // namespace
