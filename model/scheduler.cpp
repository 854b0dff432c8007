#include "scheduler.h"

#include "modelerror.h"

#include <algorithm>

namespace {

int clampTo(long long value, int maximum)
{
    return static_cast<int>(std::clamp<long long>(value, 0, maximum));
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
        throw TLogFull(TStatusLog::fullMessage());
    }
    try {
        tickWholeOrNotAtAll(now);
    } catch (const std::bad_alloc&) {
        ticking_ = false;
        throw TOutOfMemory();
    }
}

// The choice is made first, as the rows must show it; what can fail (the
// placeholder, the shown name, the rows) is tried before anything is kept,
// and a choice that cleared a blocked flag puts it back if the tick fails.
void TScheduler::tickWholeOrNotAtAll(TTimeOfDay now)
{
    const int firstRow = log_.rowCount();
    TTickOutcome outcome {firstRow, tasks_.count(), !running_};
    if (running_) {
        outcome.currentLine = log_.writeToTable(tasks_, currentTask_.get(), now);
    } else {
        TSelection selection = selectNextTask(tasks_, makePlaceholder());
        try {
            std::string name = selection.task->name;
            outcome.currentLine = log_.writeToTable(tasks_, selection.task.get(), now);
            commitChoice(std::move(selection), name);
        } catch (...) {
            if (selection.unblocked)
                selection.task->blocked = true;
            throw;
        }
    }
    outcome.runEnded = runEnds(outcome.currentLine);
    outcome.removed = outcome.runEnded && outcome.currentLine >= 0 && !currentTask_->blocked;
    if (outcome.removed)
        outcome.removedEntryId = tasks_.entryIdAt(outcome.currentLine);
    if (outcome.runEnded)
        endRun(outcome.currentLine);
    else
        performAction();
    lastTick_ = outcome;
}

void TScheduler::commitChoice(TSelection&& selection, std::string& name) noexcept
{
    currentTask_ = selection.task;
    lastChoice_ = std::move(selection);
    ++choiceCount_;
    running_ = true;
    shownName_.swap(name);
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

void TScheduler::copyRunFrom(const TScheduler& other, TTaskCopies& copies)
{
    // Assigned in place, reusing this list's blocks; a failure part way is
    // left to the caller, which starts over.
    tasks_.assignCopiedWith(other.tasks_, copies);
    currentTask_ = copies(other.currentTask_);
    lastChoice_.task = copies(other.lastChoice_.task);
    lastChoice_.reason = other.lastChoice_.reason;
    lastChoice_.runnerUp = copies(other.lastChoice_.runnerUp);
    lastChoice_.unblocked = other.lastChoice_.unblocked;
    shownName_ = other.shownName_;
    running_ = other.running_;
    shownPriority_ = other.shownPriority_;
    shownRemaining_ = other.shownRemaining_;
    ticking_ = other.ticking_;
    interval_ = other.interval_;
    choiceCount_ = other.choiceCount_;
    lastTick_ = other.lastTick_;
}
