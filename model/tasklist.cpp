/*
 * Keeps the ordered task entries and picks the task to run next. Adding or removing an entry gives
 * the list a new revision, and a rename gives a new names revision shared by all lists; the status
 * log compares both before reusing the name ids of its last tick. Selection looks among unblocked
 * tasks first, admits blocked ones only if that finds none, and clears the winner's blocked flag.
 */
#include "tasklist.h"

#include "modelerror.h"

#include <atomic>

// Ids and revisions come from one counter for all lists; the program runs on
// one thread, but tests and tools may make lists on several.
std::uint64_t TTaskList::nextNumber()
{
    static std::atomic<std::uint64_t> next {0};
    // Relaxed order is enough: callers need distinct numbers, and no other data is published
    // through the counter.
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {

std::atomic<std::uint64_t> namesRevisionNow {0};

} // namespace

void TTaskList::rename(TTask& task, std::string name)
{
    task.name.swap(name);
    namesRevisionNow.store(nextNumber(), std::memory_order_relaxed);
}

std::uint64_t TTaskList::namesRevision()
{
    return namesRevisionNow.load(std::memory_order_relaxed);
}

int TTaskList::add(std::string text, TTaskPtr task)
{
    entries_.push_back({std::move(text), std::move(task), nextNumber()});
    revision_ = nextNumber();
    return count() - 1;
}

const TTaskList::Entry& TTaskList::entryAt(int index) const
{
    if (index < 0 || index >= count())
        throw listIndexError(index);
    return entries_[static_cast<std::size_t>(index)];
}

const TTaskPtr& TTaskList::taskAt(int index) const
{
    return entryAt(index).task;
}

const std::string& TTaskList::textAt(int index) const
{
    return entryAt(index).text;
}

std::uint64_t TTaskList::entryIdAt(int index) const
{
    return entryAt(index).id;
}

void TTaskList::removeAt(int index)
{
    // Called for its range check alone: it throws before erase() could get an iterator outside the
    // entries.
    entryAt(index);
    entries_.erase(entries_.begin() + index);
    revision_ = nextNumber();
}

int TTaskList::indexOf(const TTask* task) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].task.get() == task)
            return static_cast<int>(i);
    }
    return -1;
}

namespace {

// One pass of the rule: the first task of the highest priority that the
// pass admits wins (the comparison is strict), and the next best is kept
// for the runner-up.
struct TPass {
    const TTaskPtr* best;
    const TTaskPtr* second = nullptr;
};

// Priorities 3, 5, 5 in list order: the second task displaces the first, which becomes runner-up,
// then the third replaces it there, so best and runner-up tie at 5 and the upper one wins.
TPass bestOf(const TTaskList& list, const TTaskPtr& placeholder, bool skipBlocked) noexcept
{
    TPass pass {&placeholder};
    list.forEachEntryTask([&](const TTaskPtr& task) {
        if (skipBlocked && task->blocked)
            return;
        if (task->priority > (*pass.best)->priority) {
            if (pass.best != &placeholder)
                pass.second = pass.best;
            pass.best = &task;
        } else if (!pass.second || task->priority > (*pass.second)->priority)
            pass.second = &task;
    });
    return pass;
}

TChoiceReason reasonOf(const TPass& pass, bool firstPass) noexcept
{
    if (!firstPass)
        return TChoiceReason::allBlocked;
    if (pass.second && (*pass.second)->priority == (*pass.best)->priority)
        return TChoiceReason::tieTopmost;
    return TChoiceReason::highestPriority;
}

} // namespace

TTaskPtr makePlaceholder()
{
    // Priority -1 lets a task of priority 0 win the strict comparison.
    return makeTask({}, 0, -1);
}

TSelection selectNextTask(const TTaskList& list, TTaskPtr placeholder) noexcept
{
    TPass pass = bestOf(list, placeholder, true);
    bool firstPass = pass.best != &placeholder;
    if (!firstPass)
        pass = bestOf(list, placeholder, false);
    if (pass.best == &placeholder)
        return {std::move(placeholder), TChoiceReason::emptyList, {}, false};
    TSelection selection {*pass.best, reasonOf(pass, firstPass), pass.second ? *pass.second : TTaskPtr {}, false};
    // Read before the flag is cleared, or the selection could not report that the task had been
    // blocked.
    selection.unblocked = selection.task->blocked;
    selection.task->blocked = false;
    return selection;
}

TTaskPtr selectNextTask(const TTaskList& list)
{
    return selectNextTask(list, makePlaceholder()).task;
}
