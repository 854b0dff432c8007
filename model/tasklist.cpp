#include "tasklist.h"

#include "modelerror.h"

int TTaskList::add(std::string text, TTaskPtr task)
{
    entries_.push_back({std::move(text), std::move(task), nextId_++});
    ++revision_;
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
    entryAt(index);
    entries_.erase(entries_.begin() + index);
    ++revision_;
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

TTaskPtr bestOf(const TTaskList& list, TTaskPtr best, bool skipBlocked)
{
    for (int i = 0; i < list.count(); ++i) {
        const TTaskPtr& task = list.taskAt(i);
        if (task->priority > best->priority && !(skipBlocked && task->blocked))
            best = task;
    }
    return best;
}

} // namespace

TTaskPtr pickNextTask(const TTaskList& list)
{
    const TTaskPtr placeholder = makeTask({}, 0, -1);
    TTaskPtr best = bestOf(list, placeholder, true);
    if (best->priority != -1)
        return best;
    return bestOf(list, placeholder, false);
}

TTaskPtr selectNextTask(const TTaskList& list)
{
    TTaskPtr best = pickNextTask(list);
    best->blocked = false;
    return best;
}
