#pragma once

#include "task.h"

#include <cstddef>
#include <unordered_map>

// Copies of tasks that keep their sharing: a task referred to from several
// places (the list, the current task, a record) is copied once, and every
// reference to it becomes a reference to that one copy.
class TTaskCopies {
public:
    // Room for `tasks` copies, so that making them moves none.
    void reserve(std::size_t tasks) { copies_.reserve(tasks); }
    TTaskPtr operator()(const TTaskPtr& task)
    {
        if (!task)
            return nullptr;
        TTaskPtr& copy = copies_[task.get()];
        if (!copy)
            copy = std::make_shared<TTask>(*task);
        return copy;
    }
    // What the copies take: each task, its shared count and its name's block.
    std::size_t bytes() const
    {
        std::size_t bytes = 0;
        for (const auto& [original, copy] : copies_)
            bytes += 2 * sizeof(TTask) + (copy->name.capacity() > std::string().capacity() ? copy->name.capacity() : 0);
        return bytes;
    }
    // The copy of a task already copied, or null.
    const TTask* copyOf(const TTask* task) const
    {
        const auto found = copies_.find(task);
        return found == copies_.end() ? nullptr : found->second.get();
    }

private:
    std::unordered_map<const TTask*, TTaskPtr> copies_;
};
