#include "scheduler.h"

#include "modelerror.h"

#include <algorithm>

namespace {

int clampTo(long long value, int maximum)
{
    return static_cast<int>(std::clamp<long long>(value, 0, maximum));
}

// The choice of `chosen` from `tasks`, before its blocked flag is cleared:
// the runner-up is the best other task of the same pass (unblocked tasks,
// or every task when all are blocked), topmost among equals.
TSelection describeChoice(const TTaskList& tasks, const TTaskPtr& chosen) noexcept
{
    TSelection selection {chosen, TChoiceReason::emptyList, nullptr, chosen->blocked};
    if (tasks.indexOf(chosen.get()) < 0)
        return selection;
    const bool allBlocked = chosen->blocked;
    for (int i = 0; i < tasks.count(); ++i) {
        const TTaskPtr& task = tasks.taskAt(i);
        if (task == chosen || (!allBlocked && task->blocked))
            continue;
        if (!selection.runnerUp || task->priority > selection.runnerUp->priority)
            selection.runnerUp = task;
    }
    if (allBlocked)
        selection.reason = TChoiceReason::allBlocked;
    else if (selection.runnerUp && selection.runnerUp->priority == chosen->priority)
        selection.reason = TChoiceReason::tieTopmost;
    else
        selection.reason = TChoiceReason::highestPriority;
    return selection;
}

} // namespace

TScheduler::TScheduler(std::string timeSeparator) : log_(std::move(timeSeparator)) { }

void TScheduler::start()
{
    running_ = false;
    ticking_ = true;
}

void TScheduler::stop()
{
    ticking_ = false;
}

void TScheduler::setInterval(std::uint32_t milliseconds)
{
    interval_ = milliseconds;
}

void TScheduler::pauseCurrent()
{
    if (running_)
        currentTask_->blocked = true;
}

void TScheduler::tick(TTimeOfDay now)
{
    if (!log_.hasRoomFor(tasks_.count())) {
        ticking_ = false;
        throw TModelError(TStatusLog::fullMessage());
    }
    try {
        tickWholeOrNotAtAll(now);
    } catch (const std::bad_alloc&) {
        ticking_ = false;
        throw TOutOfMemory();
    }
}

// Everything that can fail (the choice's placeholder and name, the log's
// memory) is done first and changes nothing that can be seen; the rest
// cannot fail.
void TScheduler::tickWholeOrNotAtAll(TTimeOfDay now)
{
    TChoice choice = running_ ? TChoice {} : prepareChoice();
    log_.reserveRowsFor(tasks_);
    if (choice.task)
        commitChoice(std::move(choice));
    log_.writeReservedRows(tasks_, currentTask_.get(), now);
    const int index = tasks_.indexOf(currentTask_.get());
    if (runEnds(index))
        endRun(index);
    else
        performAction();
}

TScheduler::TChoice TScheduler::prepareChoice() const
{
    TTaskPtr task = pickNextTask(tasks_);
    std::string name = task->name;
    return {std::move(task), std::move(name)};
}

void TScheduler::commitChoice(TChoice&& choice) noexcept
{
    lastChoice_ = describeChoice(tasks_, choice.task);
    ++choiceCount_;
    currentTask_ = std::move(choice.task);
    currentTask_->blocked = false;
    running_ = true;
    shownName_.swap(choice.name);
    setShownRemaining(currentTask_->opCount);
    setShownPriority(currentTask_->priority);
}

bool TScheduler::runEnds(int index) const
{
    return index == -1 || currentTask_->priority <= 0 || currentTask_->opCount <= 0 || currentTask_->blocked;
}

void TScheduler::endRun(int index) noexcept
{
    if (index >= 0 && !currentTask_->blocked)
        tasks_.removeAt(index);
    running_ = false;
}

void TScheduler::performAction() noexcept
{
    setShownRemaining(static_cast<long long>(shownRemaining_) - 1);
    currentTask_->opCount = shownRemaining_;
}

void TScheduler::setShownPriority(long long value) noexcept
{
    shownPriority_ = clampTo(value, maxShownPriority);
}

void TScheduler::setShownRemaining(long long value) noexcept
{
    shownRemaining_ = clampTo(value, maxShownRemaining);
}
