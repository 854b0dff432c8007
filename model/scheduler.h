#pragma once

#include "commandlimits.h"
#include "statuslog.h"
#include "taskcopies.h"
#include "tasklist.h"
#include "timeofday.h"

#include <cstdint>
#include <string>

// What one tick did, for the views and records that follow the run.
struct TTickOutcome {
    int firstRow = 0; // the first log row it wrote
    int rows = 0; // one per task listed before it, in list order
    bool chose = false; // it began with a choice (see lastChoice())
    int currentLine = -1; // the current task's list line during the tick, or -1
    bool runEnded = false;
    bool removed = false; // the run ended and line currentLine left the list
    std::uint64_t removedEntryId = 0; // the list entry id of that line
};

// The state of the simulation and the tick that advances it. Each tick
// works the current task by one action, logs every listed task, and ends
// the run when the task is finished, unlisted, blocked or of priority 0;
// the following tick chooses the next task.
class TScheduler {
public:
    static constexpr int maxShownPriority = boxRange::priority.maximum;
    static constexpr int maxShownRemaining = boxRange::actions.maximum;

    explicit TScheduler(std::string timeSeparator = ":");

    // Cuts the current run, so the next tick chooses afresh, and switches
    // the tick source on.
    void start();
    // Switches the tick source off; the run and the shown values stay.
    void stop();
    void setInterval(std::uint32_t milliseconds);
    // Blocks the current task while a run is in progress; the run then ends
    // at the next tick and the task stays listed.
    void pauseCurrent();
    // One step of the simulation at local time `now`, whole or not at all.
    // When its rows would not fit in the log, or memory runs out, it
    // changes nothing, switches the tick source off and throws the full-log
    // error or TOutOfMemory.
    void tick(TTimeOfDay now);

    TTaskList& tasks() { return tasks_; }
    const TTaskList& tasks() const { return tasks_; }
    TStatusLog& log() { return log_; }
    const TStatusLog& log() const { return log_; }

    bool running() const { return running_; }
    const TTaskPtr& currentTask() const { return currentTask_; }
    const std::string& shownName() const { return shownName_; }
    int shownPriority() const { return shownPriority_; }
    int shownRemaining() const { return shownRemaining_; }
    bool ticking() const { return ticking_; }
    std::uint32_t interval() const { return interval_; }

    // The last choice a tick made, and how many choices the ticks have made.
    const TSelection& lastChoice() const { return lastChoice_; }
    std::uint64_t choiceCount() const { return choiceCount_; }
    // What the last tick that changed anything did.
    const TTickOutcome& lastTick() const { return lastTick_; }

    // Takes every value of `other` but its log, the tasks copied through
    // `copies`: with the log cut back, this puts a run back to a saved moment.
    void copyRunFrom(const TScheduler& other, TTaskCopies& copies);

private:
    void tickWholeOrNotAtAll(TTimeOfDay now);
    void commitChoice(TSelection&& selection, std::string& name) noexcept;
    bool runEnds(int index) const;
    void endRun(int index) noexcept;
    void performAction() noexcept;
    void setShownPriority(long long value) noexcept;
    void setShownRemaining(long long value) noexcept;

    TTaskList tasks_;
    TStatusLog log_;
    bool running_ = false;
    TTaskPtr currentTask_;
    std::string shownName_;
    int shownPriority_ = 0;
    int shownRemaining_ = 0;
    bool ticking_ = false;
    std::uint32_t interval_ = 1000;
    TSelection lastChoice_;
    std::uint64_t choiceCount_ = 0;
    TTickOutcome lastTick_;
};
