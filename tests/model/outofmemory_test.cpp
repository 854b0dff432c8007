// Ticks, adds and writes with memory running out at every allocation they
// make, one after the other: each either happens whole or changes nothing.
#include "failingallocator.h"
#include "modelerror.h"
#include "observedrun.h"
#include "scheduler.h"

#include "gtestsupport.h"
#include "logfill.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using failing_allocator::TFailingScope;

// Everything of a scheduler that a tick may change, by value.
struct TState {
    struct Listed {
        std::string text, name;
        int opCount, priority;
        bool blocked;
        bool operator==(const Listed&) const = default;
    };
    bool running;
    bool ticking;
    int currentIndex;
    std::string currentName, shownName;
    int shownPriority, shownRemaining;
    std::vector<Listed> listed;
    int rows;
    std::vector<std::string> lastCells;
    bool operator==(const TState&) const = default;
};

void PrintTo(const TState& state, std::ostream* os)
{
    *os << "running " << state.running << ", current " << state.currentIndex << " '" << state.currentName
        << "', shown '" << state.shownName << "' " << state.shownPriority << "/" << state.shownRemaining << ", "
        << state.listed.size() << " listed, " << state.rows << " rows";
}

TState stateOf(const TScheduler& s)
{
    TState state {s.running(), s.ticking(), s.tasks().indexOf(s.currentTask().get()),
        s.currentTask() ? s.currentTask()->name : "-", s.shownName(), s.shownPriority(), s.shownRemaining(), {},
        s.log().rowCount(), {}};
    for (int i = 0; i < s.tasks().count(); ++i) {
        const TTask& task = *s.tasks().taskAt(i);
        state.listed.push_back({s.tasks().textAt(i), task.name, task.opCount, task.priority, task.blocked});
    }
    for (int row = std::max(0, state.rows - 8); row < state.rows; ++row) {
        for (int column = 0; column < 4; ++column)
            state.lastCells.push_back(s.log().cell(column, row));
    }
    return state;
}

struct TSituation : test_support::TNamedCase {
    std::function<void(TScheduler&)> prepare;
};

TTaskPtr add(TScheduler& s, const std::string& name, int actions, int priority)
{
    auto task = makeTask(name, actions, static_cast<std::int16_t>(priority));
    s.tasks().add(name, task);
    return task;
}

// The next tick's rows start a new chunk of the log's store.
void fillToAChunkEdge(TScheduler& s)
{
    test_support::fillLogTo(s.log(), 65536);
}

const TSituation situations[] = {
    {"ChoiceOfRenamedAndLongNamesAtAChunkEdge",
        [](TScheduler& s) {
            add(s, "A", 5, 10);
            auto b = add(s, "B", 5, 20);
            add(s, "a name much longer than any name kept inline", 5, 30);
            s.start();
            s.tick({});
            TTaskList::rename(*b, "B renamed to something long enough to be interned anew");
            s.start();
            fillToAChunkEdge(s);
        }},
    {"RunThatEndsAndRemovesItsTask",
        [](TScheduler& s) {
            add(s, "A", 1, 10);
            add(s, "B", 1, 5);
            s.start();
            s.tick({});
            s.tick({});
        }},
    {"EveryTaskBlockedSoTheChoiceUnblocks",
        [](TScheduler& s) {
            add(s, "A", 3, 10)->blocked = true;
            add(s, "B", 3, 10)->blocked = true;
            s.start();
        }},
    {"EmptyListChoosesThePlaceholder", [](TScheduler& s) { s.start(); }},
};

class TickOutOfMemory : public testing::TestWithParam<TSituation> { };

TEST_P(TickOutOfMemory, FailsWholeAtEveryAllocationAndTheNextTickSucceeds)
{
    TScheduler reference;
    GetParam().prepare(reference);
    reference.tick({12, 0, 0});
    const TState afterOneTick = stateOf(reference);

    bool succeeded = false;
    int failedTicks = 0;
    for (long successes = 0; !succeeded; ++successes) {
        SCOPED_TRACE("allocations allowed: " + std::to_string(successes));
        TScheduler s;
        GetParam().prepare(s);
        TState before = stateOf(s);
        try {
            TFailingScope scope(successes);
            s.tick({12, 0, 0});
            succeeded = true;
        } catch (const TOutOfMemory& error) {
            EXPECT_STREQ(error.what(), "Недостаточно памяти: такт не выполнен. Моделирование остановлено");
        }
        if (succeeded) {
            EXPECT_EQ(stateOf(s), afterOneTick);
            break;
        }
        before.ticking = false;
        ASSERT_EQ(stateOf(s), before);
        ++failedTicks;
        s.start();
        EXPECT_NO_THROW(s.tick({12, 0, 0}));
        EXPECT_EQ(s.log().rowCount(), before.rows + static_cast<int>(before.listed.size()));
    }
    EXPECT_GT(failedTicks, 0);
}

INSTANTIATE_TEST_SUITE_P(Situations, TickOutOfMemory, testing::ValuesIn(situations), test_support::TCaseName());

TEST(AddOutOfMemory, AnAddThatFailsLeavesTheListAsItWas)
{
    TTaskList list;
    list.add("A", makeTask("A", 1, 1));
    bool added = false;
    for (long successes = 0; !added; ++successes) {
        try {
            TFailingScope scope(successes);
            list.add(std::string(100, 'x'), makeTask(std::string(100, 'x'), 1, 1));
            added = true;
        } catch (const std::bad_alloc&) {
            ASSERT_EQ(list.count(), 1);
            ASSERT_EQ(list.textAt(0), "A");
        }
    }
    EXPECT_EQ(list.count(), 2);
}

// A return to a step goes on from the saved moment before it, restored in
// place; memory running out part way through restoring it makes the return
// start over from the beginning instead, and end where a replay to that
// step ends. Each allocation of a return to a saved moment's own step (so
// that nothing is performed after the moment) fails once, in turn.
TEST(UndoOutOfMemory, AReturnThatCannotRestoreItsMomentStartsOverAndEndsAsAReplay)
{
    test_support::TObservedRun run;
    test_support::randomRun(run.session, 5, 120, 2500);
    ASSERT_GT(run.history.checkpoints(), 2u);
    const std::int64_t steps = run.history.steps();
    const std::optional<std::int64_t> moment = run.history.checkpointStepBefore(steps - 2);
    ASSERT_TRUE(moment && *moment > 0);
    const std::int64_t step = *moment;
    run.history.goTo(run.session, step);
    const std::string expected = test_support::replayedState(run.journal.text());
    int returned = 0;
    int thrown = 0;
    for (long successes = 0;; successes += 1 + successes / 64) {
        run.history.goTo(run.session, steps);
        failing_allocator::failOnceAfter(successes);
        try {
            run.history.goTo(run.session, step);
        } catch (const std::bad_alloc&) {
            ++thrown;
        }
        const long failures = failing_allocator::failures();
        failing_allocator::disarm();
        if (failures == 0)
            break; // the return made fewer allocations than that
        ASSERT_EQ(run.history.done(), step) << "after " << successes << " allocations";
        ASSERT_EQ(test_support::firstDifference(run.state(), expected), "") << "after " << successes << " allocations";
        ++returned;
    }
    EXPECT_GT(returned, 0);
    EXPECT_EQ(thrown, 0);
}

} // namespace
