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
        throw TModelError(TStatusLog::fullMessage());
    }
    if (!running_)
        chooseNextTask();
    log_.writeToTable(tasks_, currentTask_.get(), now);
    const int index = tasks_.indexOf(currentTask_.get());
    if (runEnds(index))
        endRun(index);
    else
        performAction();
}

void TScheduler::chooseNextTask()
{
    currentTask_ = selectNextTask(tasks_);
    running_ = true;
    shownName_ = currentTask_->name;
    setShownRemaining(currentTask_->opCount);
    setShownPriority(currentTask_->priority);
}

bool TScheduler::runEnds(int index) const
{
    return index == -1 || currentTask_->priority <= 0 || currentTask_->opCount <= 0 || currentTask_->blocked;
}

void TScheduler::endRun(int index)
{
    if (index >= 0 && !currentTask_->blocked)
        tasks_.removeAt(index);
    running_ = false;
}

void TScheduler::performAction()
{
    setShownRemaining(static_cast<long long>(shownRemaining_) - 1);
    currentTask_->opCount = shownRemaining_;
}

void TScheduler::setShownPriority(long long value)
{
    shownPriority_ = clampTo(value, maxShownPriority);
}

void TScheduler::setShownRemaining(long long value)
{
    shownRemaining_ = clampTo(value, maxShownRemaining);
}
