#pragma once

#include <cstdint>
#include <memory>
#include <string>

// One simulated job. Shared between the task list's entries and the
// scheduler's current task: a record lives while either refers to it.
struct TTask {
    TTask(std::string taskName, std::int32_t actions, std::int16_t taskPriority)
        : name(std::move(taskName)), opCount(actions), priority(taskPriority)
    {
    }

    std::string name; // renamed through TTaskList::rename() only, for the log
    std::int32_t opCount = 0;
    std::int16_t priority = 0;
    bool blocked = false;
};

using TTaskPtr = std::shared_ptr<TTask>;

inline TTaskPtr makeTask(std::string name, std::int32_t opCount, std::int16_t priority)
{
    return std::make_shared<TTask>(std::move(name), opCount, priority);
}
