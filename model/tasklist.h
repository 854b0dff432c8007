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

    // A number that no other entry of any list ever had, growing in list
    // order, so that a view can tell entries apart even when their texts are
    // equal, and a list put in place of another shares no entry with it.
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

    // Calls `visit(const TTaskPtr&)` for every entry's task reference, in list order.
    template <class Visitor> void forEachEntryTask(Visitor&& visit) const
    {
        for (const Entry& entry : entries_)
            visit(entry.task);
    }

    // Changes with every add and remove, and differs between lists, so a
    // view can skip an unchanged list.
    std::uint64_t revision() const { return revision_; }

    // The same list (entry ids and revision too) with each task replaced
    // by `copy(const TTaskPtr&)`.
    template <class Copy> TTaskList copiedWith(Copy&& copy) const
    {
        TTaskList list = *this;
        for (Entry& entry : list.entries_)
            entry.task = copy(entry.task);
        return list;
    }
    // The same as `*this = other.copiedWith(copy)`, reusing this list's
    // blocks (its entries' texts) where they are big enough.
    template <class Copy> void assignCopiedWith(const TTaskList& other, Copy&& copy)
    {
        entries_ = other.entries_;
        revision_ = other.revision_;
        for (Entry& entry : entries_)
            entry.task = copy(entry.task);
    }

    // Gives `task` a new name: every rename of a task goes through here, so
    // that the log can see that no listed name changed without reading them.
    static void rename(TTask& task, std::string name);
    // Changes with every rename of any task.
    static std::uint64_t namesRevision();

private:
    struct Entry {
        std::string text;
        TTaskPtr task;
        std::uint64_t id;
    };

    const Entry& entryAt(int index) const;

    std::vector<Entry> entries_;
    static std::uint64_t nextNumber();
    std::uint64_t revision_ = nextNumber();
};

// Why a task was chosen.
enum class TChoiceReason : std::uint8_t {
    highestPriority, // the highest priority among the unblocked tasks
    tieTopmost, // an unblocked task of the same priority stands lower in the list
    allBlocked, // every listed task was blocked: the chosen one was unblocked
    emptyList, // nothing was listed: the placeholder was chosen
};

// The outcome of one choice.
struct TSelection {
    TTaskPtr task; // the chosen task, or the placeholder
    TChoiceReason reason = TChoiceReason::emptyList;
    TTaskPtr runnerUp; // the task the same pass would have chosen next, or null
    bool unblocked = false; // the choice cleared the task's blocked flag
};

// The highest-priority unblocked task, topmost among equals. When every
// listed task is blocked (or the list is empty) the highest-priority task
// of all is chosen and unblocked; an empty list yields `placeholder`
// (made by makePlaceholder()), which is not listed. Allocates nothing.
TSelection selectNextTask(const TTaskList& list, TTaskPtr placeholder) noexcept;
// The same with a fresh placeholder; returns the chosen task.
TTaskPtr selectNextTask(const TTaskList& list);

// A fresh placeholder: empty name, priority -1, no actions, not blocked.
TTaskPtr makePlaceholder();
