#include "taskstatistics.h"

#include <algorithm>

void TTaskStatistics::applied(const TSession& session, const TCommand& command)
{
    if (!complete_)
        return;
    try {
        switch (command.kind) {
        case TCommand::Kind::add: added(session.scheduler().tasks()); break;
        case TCommand::Kind::remove: reconcile(session.scheduler().tasks()); break;
        case TCommand::Kind::start: start(session); break;
        case TCommand::Kind::tick:
        case TCommand::Kind::step: tick(session); break;
        default: break;
        }
    } catch (const std::bad_alloc&) {
        complete_ = false;
    }
}

TTaskStatistics::TCheckpoint TTaskStatistics::checkpoint() const
{
    TCheckpoint kept;
    kept.records_ = records_;
    kept.listed_ = listed_;
    kept.ticks_ = ticks();
    kept.rowCount_ = rowLanes_.rowCount();
    kept.cutByStart_ = cutByStart_;
    kept.actionTicks_ = actionTicks_;
    kept.choiceTicks_ = choiceTicks_;
    kept.running_ = running_;
    kept.complete_ = complete_;
    return kept;
}

void TTaskStatistics::restore(const TCheckpoint& checkpoint)
{
    std::vector<TTaskRecord> records = checkpoint.records_;
    std::vector<TListed> listed = checkpoint.listed_;
    tickIndex_.truncate(checkpoint.ticks_);
    rowLanes_.truncate(checkpoint.rowCount_);
    records_.swap(records);
    listed_.swap(listed);
    listChanged_ = true;
    cutByStart_ = checkpoint.cutByStart_;
    actionTicks_ = checkpoint.actionTicks_;
    choiceTicks_ = checkpoint.choiceTicks_;
    running_ = checkpoint.running_;
    complete_ = checkpoint.complete_;
}

int TTaskStatistics::laneOfRow(int row) const
{
    return row <= 0 ? -1 : rowLanes_.laneOfRow(row);
}

int TTaskStatistics::tickOfRow(int row) const
{
    return tickIndex_.tickOfRow(row);
}

int TTaskStatistics::firstRowOfTick(int tick) const
{
    return tickIndex_.firstRowOfTick(tick);
}

int TTaskStatistics::rowsOfTick(int tick) const
{
    return tickIndex_.rowsOfTick(tick);
}

// Brings the record of each line up to the list, whose entry ids grow in
// list order: a line no longer listed has left it, a new one was added.
template <class EntryIdAt, class TaskAt>
void TTaskStatistics::reconcile(int count, EntryIdAt&& entryIdAt, TaskAt&& taskAt)
{
    std::vector<TListed> listed;
    listed.reserve(static_cast<std::size_t>(count));
    std::size_t kept = 0;
    for (int line = 0; line < count; ++line) {
        const std::uint64_t id = entryIdAt(line);
        while (kept < listed_.size() && listed_[kept].entryId < id) {
            TTaskRecord& gone = records_[listed_[kept++].record];
            if (!gone.leftAtTick)
                gone.leftAtTick = ticks();
        }
        if (kept < listed_.size() && listed_[kept].entryId == id) {
            listed.push_back(listed_[kept++]);
            continue;
        }
        TTaskRecord& record = records_.emplace_back();
        record.task = taskAt(line);
        record.addedAtTick = ticks();
        listed.push_back({id, static_cast<std::uint32_t>(records_.size() - 1)});
    }
    for (; kept < listed_.size(); ++kept) {
        TTaskRecord& gone = records_[listed_[kept].record];
        if (!gone.leftAtTick)
            gone.leftAtTick = ticks();
    }
    listed_.swap(listed);
    listChanged_ = true;
}

// An add appends one entry to a list that is otherwise as the records
// know it, so its record is appended alone: adding N tasks costs O(N), not
// the O(N^2) of a comparison of the whole list at every add.
void TTaskStatistics::added(const TTaskList& list)
{
    const std::size_t count = static_cast<std::size_t>(list.count());
    if (count != listed_.size() + 1
        || (!listed_.empty() && list.entryIdAt(list.count() - 2) != listed_.back().entryId)) {
        reconcile(list);
        return;
    }
    const int line = list.count() - 1;
    TTaskRecord& record = records_.emplace_back();
    record.task = list.taskAt(line);
    record.addedAtTick = ticks();
    try {
        listed_.push_back({list.entryIdAt(line), static_cast<std::uint32_t>(records_.size() - 1)});
        listChanged_ = true;
    } catch (...) {
        records_.pop_back();
        throw;
    }
}

void TTaskStatistics::reconcile(const TTaskList& list)
{
    // Comparing ids first avoids building a new vector when nothing changed.
    if (listed_.size() == static_cast<std::size_t>(list.count())) {
        bool same = true;
        for (int line = 0; same && line < list.count(); ++line)
            same = listed_[static_cast<std::size_t>(line)].entryId == list.entryIdAt(line);
        if (same)
            return;
    }
    reconcile(
        list.count(), [&](int line) { return list.entryIdAt(line); }, [&](int line) { return list.taskAt(line); });
}

// A start cuts the run in progress; whether that cut a task off is seen at
// the next choice.
void TTaskStatistics::start(const TSession& session)
{
    // Only a start during a run notes a task. A second start before the next tick finds running_
    // false and keeps the first note.
    if (running_)
        cutByStart_ = session.scheduler().currentTask().get();
    running_ = false;
}

void TTaskStatistics::tick(const TSession& session)
{
    const TScheduler& scheduler = session.scheduler();
    const TTickOutcome& outcome = scheduler.lastTick();
    reconcileBeforeTick(scheduler);
    tickIndex_.reserveNext();
    recordLanes(outcome.firstRow, outcome.rows);
    tickIndex_.append(outcome.firstRow, outcome.rows);
    countRows(session, outcome.firstRow, outcome.rows);
    countCuts(session);
    actionTicks_ += outcome.currentLine >= 0 && !outcome.runEnded;
    choiceTicks_ += outcome.chose && outcome.currentLine >= 0;
    if (outcome.removed) {
        TTaskRecord& record = recordOfLine(outcome.currentLine);
        if (!record.leftAtTick)
            record.leftAtTick = ticks();
        record.ranToEnd = scheduler.currentTask()->opCount <= 0;
        listed_.erase(listed_.begin() + outcome.currentLine);
        listChanged_ = true;
    }
    running_ = scheduler.running();
}

// The tick's rows record the list as it was before the tick, which is the
// list now with the line the tick removed put back.
void TTaskStatistics::reconcileBeforeTick(const TScheduler& scheduler)
{
    const TTaskList& list = scheduler.tasks();
    const TTickOutcome& outcome = scheduler.lastTick();
    if (!outcome.removed) {
        reconcile(list);
        return;
    }
    const auto entryIdAt = [&](int line) {
        if (line == outcome.currentLine)
            return outcome.removedEntryId;
        return list.entryIdAt(line < outcome.currentLine ? line : line - 1);
    };
    bool same = listed_.size() == static_cast<std::size_t>(outcome.rows);
    for (int line = 0; same && line < outcome.rows; ++line)
        same = listed_[static_cast<std::size_t>(line)].entryId == entryIdAt(line);
    const auto taskAt = [&](int line) {
        if (line == outcome.currentLine)
            return scheduler.currentTask();
        return list.taskAt(line < outcome.currentLine ? line : line - 1);
    };
    if (!same)
        reconcile(outcome.rows, entryIdAt, taskAt);
}

// The list changes far less often than ticks log it, so its lanes are
// looked at again only after a change.
void TTaskStatistics::recordLanes(int firstRow, int rows)
{
    if (rows == 0)
        return;
    if (!listChanged_) {
        rowLanes_.appendSame(firstRow);
        return;
    }
    std::vector<std::uint32_t> lanes;
    lanes.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        lanes.push_back(listed_[static_cast<std::size_t>(i)].record);
    rowLanes_.append(firstRow, lanes);
    listChanged_ = false;
}

void TTaskStatistics::countRows(const TSession& session, int firstRow, int rows)
{
    const TStatusLog& log = session.scheduler().log();
    for (int i = 0; i < rows; ++i) {
        TTaskRecord& record = recordOfLine(i);
        switch (log.statusAt(firstRow + i)) {
        case TTaskStatus::running:
            ++record.runningTicks;
            if (!record.firstChosenAtTick)
                record.firstChosenAtTick = ticks();
            record.readyRun = 0;
            break;
        case TTaskStatus::waiting:
            ++record.waitingTicks;
            record.readyRun = 0;
            break;
        case TTaskStatus::ready:
            ++record.readyTicks;
            // The run is raised before the comparison. Ready, ready, waiting, ready gives runs of
            // 1, 2, 0, 1 and a longest run of 2.
            record.longestReadyRun = std::max(record.longestReadyRun, ++record.readyRun);
            break;
        }
    }
}

// A run is cut when it ends with its task still listed (interrupted or
// blocked), or when a start made the choice fall on another task.
void TTaskStatistics::countCuts(const TSession& session)
{
    const TScheduler& scheduler = session.scheduler();
    const TTickOutcome& outcome = scheduler.lastTick();
    const TTask* current = scheduler.currentTask().get();
    // Choosing the same task again after a start is no cut. The noted task must also still be
    // listed to be counted.
    if (outcome.chose && cutByStart_ && cutByStart_ != current) {
        if (TTaskRecord* cut = listedRecord(cutByStart_))
            ++cut->cuts;
    }
    // Cleared on each tick, even one without a choice, so a start is judged by the next tick
    // alone.
    cutByStart_ = nullptr;
    if (outcome.runEnded && outcome.currentLine >= 0 && !outcome.removed)
        ++recordOfLine(outcome.currentLine).cuts;
}

TTaskRecord* TTaskStatistics::listedRecord(const TTask* task)
{
    // Searches the listed lines only, so a task that has left yields null even though its record
    // remains.
    for (const TListed& line : listed_) {
        if (records_[line.record].task.get() == task)
            return &records_[line.record];
    }
    return nullptr;
}

// A checkpoint whose tasks are copies of their own, so that the run's
// tasks can change and a return still finds them as they were.
struct TTaskStatistics::TSaved : TObserverState {
    TCheckpoint kept;
    std::size_t bytes = 0;
    std::size_t memoryBytes() const override { return bytes; }
};

void TTaskStatistics::copyTasksOf(TCheckpoint& checkpoint, TTaskCopies& copies)
{
    for (TTaskRecord& record : checkpoint.records_)
        record.task = copies(record.task);
    checkpoint.cutByStart_ = checkpoint.cutByStart_ ? copies.copyOf(checkpoint.cutByStart_) : nullptr;
}

std::unique_ptr<TObserverState> TTaskStatistics::saveState(TTaskCopies& copies) const
{
    auto saved = std::make_unique<TSaved>();
    saved->kept = checkpoint();
    copyTasksOf(saved->kept, copies);
    saved->bytes = sizeof(TSaved) + records_.size() * sizeof(TTaskRecord) + listed_.size() * sizeof(TListed);
    return saved;
}

bool TTaskStatistics::restoreState(const TObserverState& state, TTaskCopies& copies)
{
    const TCheckpoint& kept = static_cast<const TSaved&>(state).kept;
    if (kept.ticks_ > ticks() || kept.rowCount_ > rowLanes_.rowCount())
        return false;
    TCheckpoint copied = kept;
    copyTasksOf(copied, copies);
    restore(copied);
    return true;
}
