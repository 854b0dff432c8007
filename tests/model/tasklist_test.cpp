#include "modelerror.h"
#include "tasklist.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TaskEntry {
    std::int16_t priority;
    bool blocked;
};

struct SelectionCase : test_support::TNamedCase {
    std::vector<TaskEntry> tasks;
    int expectedIndex; // -1: the placeholder
    std::vector<bool> blockedAfter; // every listed task's flag afterwards
};

class SelectNextTask : public testing::TestWithParam<SelectionCase> { };

TEST_P(SelectNextTask, ChoosesByPriorityTopmostFirstAndUnblocksOnlyWhenAllAreBlocked)
{
    const SelectionCase& c = GetParam();
    TTaskList list;
    for (std::size_t i = 0; i < c.tasks.size(); ++i) {
        auto task = makeTask("t" + std::to_string(i), 5, c.tasks[i].priority);
        task->blocked = c.tasks[i].blocked;
        list.add(task->name, task);
    }

    const TTaskPtr chosen = selectNextTask(list);

    EXPECT_EQ(list.indexOf(chosen.get()), c.expectedIndex);
    EXPECT_FALSE(chosen->blocked);
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.taskAt(i)->blocked, c.blockedAfter[static_cast<std::size_t>(i)]) << "task " << i;
}

INSTANTIATE_TEST_SUITE_P(Rule, SelectNextTask,
    testing::Values(SelectionCase {"EmptyList", {}, -1, {}},
        SelectionCase {"HighestWins", {{5, false}, {9, false}, {7, false}}, 1, {false, false, false}},
        SelectionCase {"TopmostOfEqualPriorities", {{5, false}, {7, false}, {7, false}}, 1, {false, false, false}},
        SelectionCase {"BlockedIsPassedOver", {{5, false}, {7, true}, {7, false}}, 2, {false, true, false}},
        SelectionCase {"AllBlockedUnblocksTopmostHighest", {{5, true}, {7, true}, {7, true}}, 1, {true, false, true}},
        SelectionCase {"PriorityZeroIsEligible", {{0, false}}, 0, {false}},
        SelectionCase {"UnblockedLowBeatsBlockedHigh", {{3, false}, {9, true}}, 0, {false, true}},
        SelectionCase {"AllBlockedPriorityZero", {{0, true}}, 0, {false}}),
    [](const testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST(SelectNextTaskPlaceholder, IsAFreshUnlistedTaskWithPriorityMinusOne)
{
    TTaskList list;
    const TTaskPtr first = selectNextTask(list);
    const TTaskPtr second = selectNextTask(list);

    EXPECT_EQ(first->name, "");
    EXPECT_EQ(first->priority, -1);
    EXPECT_EQ(first->opCount, 0);
    EXPECT_FALSE(first->blocked);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(list.indexOf(first.get()), -1);
}

TEST(TaskList, IndexOfFindsTheVeryRecordNotAnEqualOne)
{
    TTaskList list;
    auto a = makeTask("same", 3, 4);
    auto b = makeTask("same", 3, 4);
    list.add("same", a);
    list.add("same", b);

    EXPECT_EQ(list.indexOf(a.get()), 0);
    EXPECT_EQ(list.indexOf(b.get()), 1);
    EXPECT_EQ(list.indexOf(makeTask("same", 3, 4).get()), -1);
}

TEST(TaskList, KeepsInsertionOrderAndTheDisplayTextAfterARename)
{
    TTaskList list;
    auto a = makeTask("A", 1, 1);
    EXPECT_EQ(list.add("A", a), 0);
    EXPECT_EQ(list.add("B", makeTask("B", 1, 9)), 1);

    TTaskList::rename(*a, "Z");

    EXPECT_EQ(list.textAt(0), "A");
    EXPECT_EQ(list.textAt(1), "B");
    EXPECT_EQ(list.taskAt(0)->name, "Z");
}

TEST(TaskList, RemovingAnEntryLeavesTheTaskAliveAndMovesLaterEntriesUp)
{
    TTaskList list;
    auto a = makeTask("A", 1, 1);
    std::weak_ptr<TTask> watch = a;
    list.add("A", a);
    list.add("B", makeTask("B", 1, 1));
    const auto idOfB = list.entryIdAt(1);
    a.reset();

    list.removeAt(0);

    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.textAt(0), "B");
    EXPECT_EQ(list.entryIdAt(0), idOfB);
    EXPECT_TRUE(watch.expired()); // the list held the last reference
}

class ListIndexError : public testing::TestWithParam<int> { };

TEST_P(ListIndexError, NamesTheIndexInDecimal)
{
    TTaskList list;
    list.add("A", makeTask("A", 1, 1));
    const int index = GetParam();
    const std::string expected = "List index out of bounds (" + std::to_string(index) + ")";

    EXPECT_THROW_MSG((void)list.taskAt(index), TModelError, expected);
    EXPECT_THROW_MSG((void)list.textAt(index), TModelError, expected);
    EXPECT_EQ(list.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, ListIndexError, testing::Values(-1, 1, 2147483647));

} // namespace
