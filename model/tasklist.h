#pragma once

#include "task.h"

#include <cstdint>
#include <string>
#include <vector>

// The ordered list of listed tasks, one entry per line of the list box.
// An entry keeps the display text it was added with, whatever later
// happens to the task's name.
class TTaskList {
public:
    int count() const { return static_cast<int>(entries_.size()); }

    // Appends an entry at the end and returns its index.
    int add(std::string text, TTaskPtr task);

    // The task / display text of entry `index`; throws the list-index
    // error for an index outside 0..count()-1.
    const TTaskPtr& taskAt(int index) const;
    const std::string& textAt(int index) const;

    // A number that no other entry of this list ever had, so that a view
    // can tell entries apart even when their texts are equal.
    std::uint64_t entryIdAt(int index) const;

    // Removes entry `index`; later entries move up. The task is untouched.
    void removeAt(int index);

    // Index of the first entry holding this very record, or -1.
    int indexOf(const TTask* task) const;

    // Calls `visit(const TTask&)` for every entry's task, in list order.
    template <class Visitor> void forEachTask(Visitor&& visit) const
    {
        for (const Entry& entry : entries_)
            visit(*entry.task);
    }

    // Changes with every add and remove, so a view can skip an unchanged list.
    std::uint64_t revision() const { return revision_; }

private:
    struct Entry {
        std::string text;
        TTaskPtr task;
        std::uint64_t id;
    };

    const Entry& entryAt(int index) const;

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 0;
    std::uint64_t revision_ = 0;
};

// Why the scheduler chose the task it chose.
enum class TChoiceReason : std::uint8_t { highestPriority, tieTopmost, allBlocked, emptyList };

struct TSelection {
    TTaskPtr task; // the chosen task (the placeholder for an empty list)
    TChoiceReason reason = TChoiceReason::emptyList;
    TTaskPtr runnerUp; // the next candidate of the same pass, or null
    bool unblocked = false; // the choice cleared the task's blocked flag
};

// The highest-priority unblocked task, topmost among equals. When every
// listed task is blocked (or the list is empty) the highest-priority task
// of all is chosen and unblocked; an empty list yields a fresh placeholder
// (empty name, priority -1, no actions) that is not listed.
TTaskPtr selectNextTask(const TTaskList& list);
// The same choice, leaving the chosen task's blocked flag as it is.
TTaskPtr pickNextTask(const TTaskList& list);
