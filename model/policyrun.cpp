#include "policyrun.h"

#include "commandlimits.h"

#include <algorithm>

TPolicyRun::TPolicyRun(TPolicyKind kind, TPolicyOptions options, bool keepLog)
    : kind_(kind), options_(options), keepLog_(keepLog), policy_(makePolicy(kind, options))
{
    if (keepLog_) {
        for (int column = 0; column < 4; ++column)
            log_.setCell(column, 0, logHeader[static_cast<std::size_t>(column)]);
    }
}

void TPolicyRun::sessionReset(const TSession&)
{
    *this = TPolicyRun(kind_, options_, keepLog_);
}

void TPolicyRun::applied(const TSession& session, const TCommand& command)
{
    switch (command.kind) {
    case TCommand::Kind::add:
    case TCommand::Kind::remove: followWindowList(session, 0, -1); break;
    case TCommand::Kind::edit:
        followWindowList(session, 0, -1);
        edit(session, command);
        break;
    case TCommand::Kind::start:
    case TCommand::Kind::pause: cutRun(); break;
    case TCommand::Kind::tick:
    case TCommand::Kind::step:
        followWindowTick(session);
        tick(command.time);
        break;
    case TCommand::Kind::stop:
    case TCommand::Kind::interval:
    case TCommand::Kind::clock: break;
    }
}

// Brings the lines up to the window's list, whose entry ids grow in list
// order: a new line was added, and a line no longer listed was removed,
// unless it is `finishedEntry`, which the window's own tick removed. A task
// taken up after the window's tick did an action on line `actedLine` is
// taken with the count it had before.
void TPolicyRun::followWindowList(const TSession& session, std::uint64_t finishedEntry, int actedLine)
{
    const TTaskList& window = session.scheduler().tasks();
    if (window.revision() == windowRevision_)
        return;
    windowRevision_ = window.revision();
    if (followedOneAdded(window, actedLine) || followedOneRemoved(window, finishedEntry))
        return;
    std::vector<TMirrored> lines;
    lines.reserve(static_cast<std::size_t>(window.count()));
    std::size_t kept = 0;
    const auto gone = [&](const TMirrored& line) {
        if (line.entryId != finishedEntry)
            leave(line.lane, false);
    };
    for (int line = 0; line < window.count(); ++line) {
        const std::uint64_t id = window.entryIdAt(line);
        while (kept < windowLines_.size() && windowLines_[kept].entryId < id)
            gone(windowLines_[kept++]);
        if (kept < windowLines_.size() && windowLines_[kept].entryId == id) {
            lines.push_back(windowLines_[kept++]);
            continue;
        }
        TTask added = *window.taskAt(line);
        added.opCount += line == actedLine ? 1 : 0;
        lines.push_back({id, add(added), window.taskAt(line)->opCount});
    }
    for (; kept < windowLines_.size(); ++kept)
        gone(windowLines_[kept]);
    windowLines_.swap(lines);
}

// A click adds one line at the end or removes one: the common changes are
// followed without walking the whole list (a list of thousands of lines,
// followed by every policy's run, made each click cost a pass per run).
// Entry ids grow in list order and new lines go at the end, so the list
// grew by exactly one line at its end when it is one longer and its
// next-to-last line is the line that was last before.
bool TPolicyRun::followedOneAdded(const TTaskList& window, int actedLine)
{
    const int count = window.count();
    if (static_cast<std::size_t>(count) != windowLines_.size() + 1)
        return false;
    if (!windowLines_.empty() && window.entryIdAt(count - 2) != windowLines_.back().entryId)
        return false;
    const int line = count - 1;
    TTask added = *window.taskAt(line);
    added.opCount += line == actedLine ? 1 : 0;
    windowLines_.push_back({window.entryIdAt(line), add(added), window.taskAt(line)->opCount});
    return true;
}

// One line is gone when the list is one shorter and nothing was added: the
// window's last line is the mirror's last, or, when the last line went, the
// one before it (a new line would come after them all). The list is then
// the mirror less one line, found by a binary search over the ids, which
// grow in list order.
bool TPolicyRun::followedOneRemoved(const TTaskList& window, std::uint64_t finishedEntry)
{
    const int count = window.count();
    if (count + 1 != static_cast<int>(windowLines_.size()))
        return false;
    int gone = count;
    if (count > 0 && window.entryIdAt(count - 1) == windowLines_.back().entryId) {
        int low = 0;
        int high = count - 1; // the first line that differs from the mirror's
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (window.entryIdAt(middle) == windowLines_[static_cast<std::size_t>(middle)].entryId)
                low = middle + 1;
            else
                high = middle;
        }
        gone = low;
    } else if (count > 0 && window.entryIdAt(count - 1) != windowLines_[windowLines_.size() - 2].entryId) {
        return false;
    }
    const TMirrored removed = windowLines_[static_cast<std::size_t>(gone)];
    windowLines_.erase(windowLines_.begin() + gone);
    if (removed.entryId != finishedEntry)
        leave(removed.lane, false);
    return true;
}

int TPolicyRun::add(const TTask& added)
{
    const int lane = static_cast<int>(records_.size());
    TPolicyRecord record;
    record.task = makeTask(added.name, added.opCount, added.priority);
    record.addedAtTick = ticks_;
    records_.push_back(std::move(record));
    if (added.opCount <= 0) {
        records_.back().leftAtTick = ticks_;
        records_.back().finished = true;
        return lane;
    }
    listed_.push_back({lane, added.opCount, added.priority, false});
    list_.add(added.name, records_.back().task);
    policy_->arrived(lane);
    return lane;
}

// The window's edit stores all four fields. The name, the priority and the
// flag are taken as saved; the action count only when the edit changed it
// in the window, as the count left under a policy is its own.
void TPolicyRun::edit(const TSession& session, const TCommand& command)
{
    TMirrored& mirrored = windowLines_.at(static_cast<std::size_t>(command.listLine));
    const std::int32_t actionsBefore = mirrored.seenActions;
    mirrored.seenActions = session.scheduler().tasks().taskAt(command.listLine)->opCount;
    const int lane = mirrored.lane;
    TTask& task = *records_[static_cast<std::size_t>(lane)].task;
    if (command.edit.name)
        TTaskList::rename(task, *command.edit.name);
    const int index = listedIndex(lane);
    if (index < 0)
        return;
    TPolicyTask& listed = listed_[static_cast<std::size_t>(index)];
    if (command.edit.priority) {
        listed.priority = static_cast<std::int16_t>(*command.edit.priority);
        task.priority = listed.priority;
    }
    if (command.edit.blocked)
        setBlocked(lane, *command.edit.blocked);
    if (command.edit.actions && *command.edit.actions != actionsBefore) {
        if (*command.edit.actions <= 0) {
            leave(lane, true);
            return;
        }
        listed.remaining = *command.edit.actions;
        task.opCount = listed.remaining;
    }
}

// The window's tick changes its current task's count, and may remove its
// line.
void TPolicyRun::followWindowTick(const TSession& session)
{
    const TScheduler& scheduler = session.scheduler();
    const TTickOutcome& outcome = scheduler.lastTick();
    followWindowList(
        session, outcome.removed ? outcome.removedEntryId : 0, outcome.runEnded ? -1 : outcome.currentLine);
    if (outcome.currentLine >= 0 && !outcome.removed
        && static_cast<std::size_t>(outcome.currentLine) < windowLines_.size())
        windowLines_[static_cast<std::size_t>(outcome.currentLine)].seenActions = scheduler.currentTask()->opCount;
}

void TPolicyRun::cutRun()
{
    if (running_ < 0)
        return;
    policy_->runCut(running_);
    ++records_[static_cast<std::size_t>(running_)].cuts;
    running_ = -1;
}

void TPolicyRun::tick(TTimeOfDay time)
{
    ++ticks_;
    const TPolicyChoice choice = policy_->choose(listed_, running_);
    const int lane = choice.lane;
    const int before = runnerRuns_.empty() ? -1 : runnerRuns_.back().second;
    if (lane != running_ && running_ >= 0)
        ++records_[static_cast<std::size_t>(running_)].cuts;
    switches_ += lane >= 0 && lane != running_;
    if (keepLog_ && ((lane >= 0 && lane != running_) || (lane < 0 && (runStarts_.empty() || before >= 0))))
        runStarts_.push_back({ticks_, lane, choice.runnerUp,
            choice.runnerUp >= 0 ? records_[static_cast<std::size_t>(choice.runnerUp)].task->priority
                                 : std::int16_t {0},
            lane >= 0 ? policy_->whyRuns(lane) : std::string()});
    if (runnerRuns_.empty() || before != lane)
        runnerRuns_.emplace_back(ticks_, lane);
    const int level = lane >= 0 ? policy_->level(lane) : 0;
    if (levelRuns_.empty() ? level != 0 : levelRuns_.back().second != level)
        levelRuns_.emplace_back(ticks_, level);
    if (keepLog_) {
        tickIndex_.reserveNext();
        const int firstRow = log_.rowCount();
        try {
            if (log_.hasRoomFor(list_.count()))
                log_.writeToTable(
                    list_, lane >= 0 ? records_[static_cast<std::size_t>(lane)].task.get() : nullptr, time);
        } catch (...) {
            tickIndex_.append(firstRow, 0);
            throw;
        }
        tickIndex_.append(firstRow, log_.rowCount() - firstRow);
    }
    countStatuses(lane);
    if (lane < 0) {
        policy_->ran(listed_, -1, false);
        running_ = -1;
        return;
    }
    TPolicyRecord& record = records_[static_cast<std::size_t>(lane)];
    TPolicyTask& task = listed_[static_cast<std::size_t>(listedIndex(lane))];
    --task.remaining;
    record.task->opCount = task.remaining;
    if (!record.firstRunAtTick)
        record.firstRunAtTick = ticks_;
    ++busyTicks_;
    const bool finished = task.remaining <= 0;
    const bool goesOn = policy_->ran(listed_, lane, finished);
    running_ = -1;
    if (finished)
        leave(lane, true);
    else if (goesOn)
        running_ = lane;
    else
        ++record.cuts;
}

void TPolicyRun::countStatuses(int lane)
{
    for (const TPolicyTask& task : listed_) {
        TPolicyRecord& record = records_[static_cast<std::size_t>(task.lane)];
        if (task.lane == lane)
            ++record.runningTicks;
        else if (task.blocked)
            ++record.waitingTicks;
        else
            ++record.readyTicks;
    }
}

void TPolicyRun::leave(int lane, bool finished)
{
    const int index = listedIndex(lane);
    if (index < 0)
        return;
    listed_.erase(listed_.begin() + index);
    list_.removeAt(index);
    TPolicyRecord& record = records_[static_cast<std::size_t>(lane)];
    record.leftAtTick = ticks_;
    record.finished = finished;
    policy_->left(lane);
    if (running_ == lane)
        running_ = -1;
}

void TPolicyRun::setBlocked(int lane, bool blocked)
{
    TPolicyTask& task = listed_[static_cast<std::size_t>(listedIndex(lane))];
    if (task.blocked == blocked)
        return;
    task.blocked = blocked;
    TPolicyRecord& record = records_[static_cast<std::size_t>(lane)];
    record.task->blocked = blocked;
    record.blockToggles.push_back(ticks_ + 1);
    if (blocked) {
        policy_->blocked(lane);
        if (running_ == lane) {
            running_ = -1;
            ++record.cuts;
        }
    } else
        policy_->unblocked(lane);
}

int TPolicyRun::listedIndex(int lane) const
{
    // Lanes rise along the list, as tasks are listed in the order added.
    const auto found = std::lower_bound(
        listed_.begin(), listed_.end(), lane, [](const TPolicyTask& task, int value) { return task.lane < value; });
    return found != listed_.end() && found->lane == lane ? static_cast<int>(found - listed_.begin()) : -1;
}

int TPolicyRun::runnerAt(int tick) const
{
    const auto after = std::upper_bound(runnerRuns_.begin(), runnerRuns_.end(), tick,
        [](int value, const std::pair<int, int>& run) { return value < run.first; });
    return after == runnerRuns_.begin() ? -1 : std::prev(after)->second;
}

int TPolicyRun::levelAt(int tick) const
{
    const auto after = std::upper_bound(levelRuns_.begin(), levelRuns_.end(), tick,
        [](int value, const std::pair<int, int>& run) { return value < run.first; });
    return after == levelRuns_.begin() ? 0 : std::prev(after)->second;
}

std::optional<TTaskStatus> TPolicyRun::statusAt(int lane, int tick) const
{
    const TPolicyRecord& record = records_.at(static_cast<std::size_t>(lane));
    if (tick <= record.addedAtTick || (record.leftAtTick && tick > *record.leftAtTick) || tick > ticks_)
        return std::nullopt;
    if (runnerAt(tick) == lane)
        return TTaskStatus::running;
    const auto toggles = std::upper_bound(record.blockToggles.begin(), record.blockToggles.end(), tick);
    return (toggles - record.blockToggles.begin()) % 2 ? TTaskStatus::waiting : TTaskStatus::ready;
}

int TPolicyRun::tickOfRow(int row) const
{
    return tickIndex_.tickOfRow(row);
}

int TPolicyRun::firstRowOfTick(int tick) const
{
    return tickIndex_.firstRowOfTick(tick);
}

int TPolicyRun::rowsOfTick(int tick) const
{
    return tickIndex_.rowsOfTick(tick);
}

struct TPolicyRun::TSaved : TObserverState {
    explicit TSaved(const TPolicyRun& run) : values(run.kind_, run.options_) { }
    TPolicyRun values;
    std::size_t memoryBytes() const override { return sizeof(TSaved) + values.memoryBytes(); }
};

std::unique_ptr<TObserverState> TPolicyRun::saveState(TTaskCopies& copies) const
{
    if (keepLog_)
        return nullptr;
    auto saved = std::make_unique<TSaved>(*this);
    saved->values.copyRunFrom(*this, copies);
    return saved;
}

bool TPolicyRun::restoreState(const TObserverState& state, TTaskCopies& copies)
{
    const auto& saved = static_cast<const TSaved&>(state);
    if (keepLog_ || saved.values.kind_ != kind_)
        return false;
    copyRunFrom(saved.values, copies);
    return true;
}

// Assigned in place, so that a return reuses the blocks of the run it
// replaces; a failure part way is left to the caller, which starts over.
void TPolicyRun::copyRunFrom(const TPolicyRun& other, TTaskCopies& copies)
{
    policy_ = other.policy_->clone();
    records_ = other.records_;
    for (TPolicyRecord& record : records_)
        record.task = copies(record.task);
    list_.assignCopiedWith(other.list_, copies);
    listed_ = other.listed_;
    windowLines_ = other.windowLines_;
    runnerRuns_ = other.runnerRuns_;
    runStarts_ = other.runStarts_;
    levelRuns_ = other.levelRuns_;
    windowRevision_ = other.windowRevision_;
    running_ = other.running_;
    ticks_ = other.ticks_;
    busyTicks_ = other.busyTicks_;
    switches_ = other.switches_;
}

// The task copies are counted where they are made.
std::size_t TPolicyRun::memoryBytes() const
{
    std::size_t bytes = records_.capacity() * sizeof(TPolicyRecord) + listed_.capacity() * sizeof(TPolicyTask)
        + list_.count() * (sizeof(std::string) + sizeof(TTaskPtr) + sizeof(std::uint64_t))
        + windowLines_.capacity() * sizeof(TMirrored)
        + (runnerRuns_.capacity() + levelRuns_.capacity()) * sizeof(std::pair<int, int>)
        + runStarts_.capacity() * sizeof(TPolicyRunStart);
    for (const TPolicyRecord& record : records_)
        bytes += record.blockToggles.capacity() * sizeof(int);
    for (int line = 0; line < list_.count(); ++line)
        bytes += list_.textAt(line).capacity() > std::string().capacity() ? list_.textAt(line).capacity() : 0;
    return bytes;
}
