#include "modelerror.h"
#include "scheduler.h"

#include "gtestsupport.h"
#include "logfill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Scheduler : public testing::Test {
protected:
    TTaskPtr add(const std::string& name, int actions, int priority)
    {
        auto task = makeTask(name, actions, static_cast<std::int16_t>(priority));
        s.tasks().add(name, task);
        return task;
    }

    // The rows the last tick appended, as "name status".
    std::vector<std::string> tick()
    {
        const int before = s.log().rowCount();
        s.tick({10, 0, ticks++});
        std::vector<std::string> rows;
        for (int row = before; row < s.log().rowCount(); ++row)
            rows.push_back(s.log().cell(0, row) + " " + s.log().cell(2, row));
        return rows;
    }

    using Rows = std::vector<std::string>;
    TScheduler s;
    int ticks = 0;
};

TEST_F(Scheduler, StartsIdleAndSilent)
{
    EXPECT_FALSE(s.running());
    EXPECT_FALSE(s.ticking());
    EXPECT_EQ(s.interval(), 1000u);
    EXPECT_EQ(s.currentTask(), nullptr);
    EXPECT_EQ(s.shownName(), "");
    EXPECT_EQ(s.shownPriority(), 0);
    EXPECT_EQ(s.shownRemaining(), 0);
    EXPECT_EQ(s.log().rowCount(), 1);
}

TEST_F(Scheduler, WorksTheHigherPriorityTaskFirstWithOneTickBetweenRuns)
{
    auto a = add("A", 3, 10);
    auto b = add("B", 2, 20);
    s.start();

    const std::vector<Rows> expectedRows = {{"A Готов", "B Выполняется"}, {"A Готов", "B Выполняется"},
        {"A Готов", "B Выполняется"}, {"A Выполняется"}, {"A Выполняется"}, {"A Выполняется"}, {"A Выполняется"}};
    const std::vector<int> expectedRemaining = {1, 0, 0, 2, 1, 0, 0};
    const std::vector<int> expectedListed = {2, 2, 1, 1, 1, 1, 0};

    for (std::size_t i = 0; i < expectedRows.size(); ++i) {
        SCOPED_TRACE("tick " + std::to_string(i + 1));
        EXPECT_EQ(tick(), expectedRows[i]);
        EXPECT_EQ(s.shownRemaining(), expectedRemaining[i]);
        EXPECT_EQ(s.tasks().count(), expectedListed[i]);
        EXPECT_EQ(s.shownName(), i < 3 ? "B" : "A");
        EXPECT_EQ(s.shownPriority(), i < 3 ? 20 : 10);
    }
    EXPECT_EQ(s.log().rowCount(), 1 + 3 * 2 + 4);
    EXPECT_EQ(a->opCount, 0);
    EXPECT_EQ(b->opCount, 0);
    EXPECT_FALSE(s.running());
}

TEST_F(Scheduler, EqualPrioritiesRunTopToBottom)
{
    add("Up", 1, 5);
    add("Down", 1, 5);
    s.start();
    EXPECT_EQ(tick(), (Rows {"Up Выполняется", "Down Готов"}));
    EXPECT_EQ(tick(), (Rows {"Up Выполняется", "Down Готов"}));
    EXPECT_EQ(tick(), (Rows {"Down Выполняется"}));
}

struct EndsAtOnceCase : test_support::TNamedCase {
    int actions;
    int priority;
};

class RunEndsOnItsFirstTick : public Scheduler, public testing::WithParamInterface<EndsAtOnceCase> { };

TEST_P(RunEndsOnItsFirstTick, LogsTheTaskOnceAndRemovesItWithoutAnAction)
{
    auto task = add("T", GetParam().actions, GetParam().priority);
    EXPECT_EQ(tick(), (Rows {"T Выполняется"}));
    EXPECT_EQ(s.tasks().count(), 0);
    EXPECT_FALSE(s.running());
    EXPECT_EQ(task->opCount, GetParam().actions);
}

INSTANTIATE_TEST_SUITE_P(Tasks, RunEndsOnItsFirstTick,
    testing::Values(EndsAtOnceCase {"PriorityZero", 4, 0}, EndsAtOnceCase {"NoActions", 0, 7},
        EndsAtOnceCase {"NegativeActions", -3, 7}),
    test_support::TCaseName());

TEST_F(Scheduler, EmptyListChoosesThePlaceholderEveryTickAndLogsNothing)
{
    tick();
    EXPECT_EQ(s.shownName(), "");
    EXPECT_EQ(s.shownPriority(), 0);
    EXPECT_EQ(s.shownRemaining(), 0);
    EXPECT_FALSE(s.running());
    const TTask* first = s.currentTask().get();
    tick();
    EXPECT_NE(s.currentTask().get(), first);
    EXPECT_EQ(s.log().rowCount(), 1);
}

TEST_F(Scheduler, RemovingTheCurrentTaskEndsItsRunAtTheNextTickWithoutARow)
{
    auto a = add("A", 5, 1);
    add("B", 5, 9);
    tick();
    s.tasks().removeAt(1);

    EXPECT_EQ(tick(), (Rows {"A Готов"}));
    EXPECT_FALSE(s.running());
    EXPECT_EQ(s.tasks().count(), 1);
    EXPECT_EQ(s.shownRemaining(), 4); // the removed task kept its count
    EXPECT_EQ(tick(), (Rows {"A Выполняется"}));
}

TEST_F(Scheduler, PauseDoesNothingWhileIdle)
{
    auto a = add("A", 5, 1);
    s.pauseCurrent();
    EXPECT_FALSE(a->blocked);
    tick();
    tick();
    s.tasks().removeAt(0);
    tick(); // ends the run of the unlisted task
    ASSERT_FALSE(s.running());
    s.pauseCurrent();
    EXPECT_FALSE(a->blocked);
}

TEST_F(Scheduler, AnInterruptedTaskStaysListedAndIsPassedOverWhileAnotherCanRun)
{
    auto a = add("A", 5, 9);
    auto b = add("B", 5, 1);
    tick();
    s.pauseCurrent();
    EXPECT_TRUE(a->blocked);

    EXPECT_EQ(tick(), (Rows {"A Выполняется", "B Готов"}));
    EXPECT_FALSE(s.running());
    EXPECT_EQ(a->opCount, 4);
    EXPECT_EQ(tick(), (Rows {"A Ожидает", "B Выполняется"}));
}

TEST_F(Scheduler, WhenAllAreBlockedTheChoiceUnblocksTheBestAndItsRunResumes)
{
    auto a = add("A", 5, 9);
    tick();
    s.pauseCurrent();
    tick();
    ASSERT_TRUE(a->blocked);

    EXPECT_EQ(tick(), (Rows {"A Выполняется"}));
    EXPECT_FALSE(a->blocked);
    EXPECT_TRUE(s.running());
    EXPECT_EQ(s.shownRemaining(), 3);
}

TEST_F(Scheduler, StartDuringARunForcesAFreshChoiceThatKeepsTheRemainingCount)
{
    auto a = add("A", 7, 5);
    tick();
    tick();
    ASSERT_EQ(s.shownRemaining(), 5);

    s.start();
    EXPECT_FALSE(s.running());
    EXPECT_EQ(tick(), (Rows {"A Выполняется"}));
    EXPECT_EQ(s.shownRemaining(), 4);

    add("B", 3, 50);
    s.start();
    EXPECT_EQ(tick(), (Rows {"A Готов", "B Выполняется"}));
    EXPECT_EQ(a->opCount, 4);
}

TEST_F(Scheduler, StartTwiceChoosesOnceOnTheFirstTick)
{
    add("A", 3, 5);
    s.start();
    s.start();
    tick();
    const TTask* chosen = s.currentTask().get();
    tick();
    EXPECT_EQ(s.currentTask().get(), chosen);
    EXPECT_EQ(s.shownRemaining(), 1);
}

TEST_F(Scheduler, StopSwitchesOnlyTheTickSourceOff)
{
    add("A", 3, 5);
    s.start();
    tick();
    s.stop();
    EXPECT_FALSE(s.ticking());
    EXPECT_TRUE(s.running());
    tick();
    EXPECT_EQ(s.shownRemaining(), 1);
    s.setInterval(0xFFFFFFFBu);
    EXPECT_EQ(s.interval(), 4294967291u);
}

TEST_F(Scheduler, ANewNameShowsInTheLogAtOnceButInTheDisplayOnlyAtTheNextChoice)
{
    auto a = add("A", 5, 5);
    tick();
    TTaskList::rename(*a, "Renamed");
    a->priority = 6;
    EXPECT_EQ(tick(), (Rows {"Renamed Выполняется"}));
    EXPECT_EQ(s.log().cell(1, s.log().rowCount() - 1), "6");
    EXPECT_EQ(s.shownName(), "A");
    EXPECT_EQ(s.shownPriority(), 5);
    s.start();
    tick();
    EXPECT_EQ(s.shownName(), "Renamed");
}

struct EditCase : test_support::TNamedCase {
    int priority;
    int actions;
    bool blocked;
    bool staysListed;
};

class EditOfTheRunningTask : public Scheduler, public testing::WithParamInterface<EditCase> { };

TEST_P(EditOfTheRunningTask, EndsTheRunAtTheNextTick)
{
    auto a = add("A", 10, 5);
    add("B", 10, 1);
    tick();
    a->priority = static_cast<std::int16_t>(GetParam().priority);
    a->opCount = GetParam().actions;
    a->blocked = GetParam().blocked;

    EXPECT_EQ(tick()[0], "A Выполняется");
    EXPECT_FALSE(s.running());
    EXPECT_EQ(s.tasks().indexOf(a.get()) == 0, GetParam().staysListed);
    EXPECT_EQ(a->opCount, GetParam().actions);
}

INSTANTIATE_TEST_SUITE_P(Edits, EditOfTheRunningTask,
    testing::Values(EditCase {"Blocked", 5, 9, true, true}, EditCase {"PriorityZero", 0, 9, false, false},
        EditCase {"NoActionsLeft", 5, 0, false, false}, EditCase {"NegativeActions", 5, -1, false, false}),
    test_support::TCaseName());

TEST_F(Scheduler, APositiveCountSavedOnTheRunningTaskIsOverwrittenByTheShownCount)
{
    auto a = add("A", 11, 5);
    tick();
    ASSERT_EQ(s.shownRemaining(), 10);
    a->opCount = 50;
    tick();
    EXPECT_EQ(a->opCount, 9);
    EXPECT_EQ(s.shownRemaining(), 9);
}

TEST_F(Scheduler, ShownValuesAreClampedIntoTheDisplayRanges)
{
    add("Big", 2000000, 30000);
    tick();
    EXPECT_EQ(s.shownPriority(), 1000);
    EXPECT_EQ(s.shownRemaining(), 999999);
    EXPECT_EQ(s.currentTask()->opCount, 999999);
}

class FullLogScheduler : public Scheduler {
protected:
    void fillLogTo(int rows) { test_support::fillLogTo(s.log(), rows); }
};

TEST_F(FullLogScheduler, ATickThatWouldOverflowTheLogChangesNothingAndStopsTheTicks)
{
    auto a = add("A", 3, 5);
    auto b = add("B", 3, 9);
    s.start();
    tick();
    fillLogTo(TStatusLog::capacity - 1);
    s.start(); // idle: the refused tick must not make a choice
    b->blocked = true;

    EXPECT_THROW_MSG(tick(), TModelError, "Журнал заполнен: 1048560 строк. Моделирование остановлено");
    EXPECT_FALSE(s.ticking());
    EXPECT_FALSE(s.running());
    EXPECT_EQ(s.currentTask(), b);
    EXPECT_TRUE(b->blocked);
    EXPECT_EQ(s.shownRemaining(), 2);
    EXPECT_EQ(s.tasks().count(), 2);
    EXPECT_EQ(s.log().rowCount(), TStatusLog::capacity - 1);
    EXPECT_EQ(s.log().cell(0, 2), "B");

    s.tasks().removeAt(1);
    EXPECT_NO_THROW(tick());
    EXPECT_EQ(s.log().rowCount(), TStatusLog::capacity);
    EXPECT_EQ(s.log().cell(2, TStatusLog::capacity - 1), "Выполняется");
}

TEST_F(FullLogScheduler, AnEmptyListIsNeverRefused)
{
    fillLogTo(TStatusLog::capacity);
    s.start();
    EXPECT_NO_THROW(tick());
    EXPECT_TRUE(s.ticking());
}

} // namespace
