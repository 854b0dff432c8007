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
        task.name = *command.edit.name;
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
        firstRowOfTick_.push_back(log_.rowCount());
        if (log_.hasRoomFor(list_.count()))
            log_.writeToTable(list_, lane >= 0 ? records_[static_cast<std::size_t>(lane)].task.get() : nullptr, time);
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
    const auto after = std::upper_bound(firstRowOfTick_.begin(), firstRowOfTick_.end(), row);
    return static_cast<int>(after - firstRowOfTick_.begin());
}

int TPolicyRun::firstRowOfTick(int tick) const
{
    return firstRowOfTick_.at(static_cast<std::size_t>(tick - 1));
}

int TPolicyRun::rowsOfTick(int tick) const
{
    const auto next = static_cast<std::size_t>(tick);
    return (next < firstRowOfTick_.size() ? firstRowOfTick_[next] : log_.rowCount()) - firstRowOfTick(tick);
}
