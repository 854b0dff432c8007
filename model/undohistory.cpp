#include "undohistory.h"

#include <algorithm>
#include <new>

namespace {

bool sameTime(TTimeOfDay a, TTimeOfDay b)
{
    return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}

std::size_t heapOf(const std::string& text)
{
    // A capacity above that of an empty string is taken as a heap block, with one byte more for
    // the terminator.
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

// Clears a flag however the scope is left.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~TFlagScope() { flag_ = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& flag_;
};

// About as many tasks as a saved moment copies: the listed ones for the
// session and for each observer.
std::size_t expectedCopies(const TSession& session)
{
    return static_cast<std::size_t>(session.scheduler().tasks().count() + 1) * (session.observers().size() + 8);
}

} // namespace

// The session's state at one moment and every observer's but this one's;
// the log's rows are not copied, as the log only grows: their count is.
struct TUndoHistory::TCheckpoint {
    explicit TCheckpoint(const std::string& timeSeparator) : scheduler(timeSeparator) { }

    std::int64_t step = 0;
    TPosition position; // where the entries stood when it was saved
    TScheduler scheduler; // its log left empty
    int logRows = 0;
    std::size_t logNames = 0;
    std::vector<std::pair<const TSessionObserver*, std::unique_ptr<TObserverState>>> states;
    std::size_t bytes = 0;

    const TObserverState* stateOf(const TSessionObserver* observer) const
    {
        for (const auto& [owner, state] : states) {
            if (owner == observer)
                return state.get();
        }
        return nullptr;
    }
};

TUndoHistory::TUndoHistory() = default;
TUndoHistory::~TUndoHistory() = default;

TUndoHistory::TUndoHistory(TUndoHistory&& other) noexcept
    : entries_(std::move(other.entries_)), steps_(other.steps_), done_(other.done_)
{
    other.clearCheckpoints();
}

TUndoHistory& TUndoHistory::operator=(TUndoHistory&& other) noexcept
{
    entries_ = std::move(other.entries_);
    steps_ = other.steps_;
    done_ = other.done_;
    clearCheckpoints();
    other.clearCheckpoints();
    return *this;
}

void TUndoHistory::applied(const TSession& session, const TCommand& command)
{
    if (!replaying_)
        record(session, command, false);
}

void TUndoHistory::failed(const TSession& session, const TCommand& command, std::string_view)
{
    if (!replaying_)
        record(session, command, true);
}

void TUndoHistory::sessionReset(const TSession&)
{
    if (replaying_)
        return;
    entries_.clear();
    steps_ = 0;
    done_ = 0;
    clearCheckpoints();
}

// Out of memory, the history cannot stay whole: it is given up, and the run
// goes on with nothing to undo.
void TUndoHistory::record(const TSession& session, const TCommand& command, bool failed)
{
    try {
        dropUndone();
        const bool tick = command.kind == TCommand::Kind::tick;
        const bool empty = tick && !failed && session.scheduler().lastTick().rows == 0;
        if (tick && !failed && !entries_.empty()) {
            TEntry& last = entries_.back();
            if (!last.failed && last.command.kind == TCommand::Kind::tick && last.empty == empty
                && followsInTime(last, command.time, session.scheduler().interval())) {
                ++last.command.ticks;
                if (!empty) {
                    ++last.steps;
                    ++steps_;
                }
                done_ = steps_;
                if (!empty)
                    considerCheckpoint(session);
                return;
            }
        }
        TEntry entry {command, failed, empty, 1};
        if (tick)
            entry.command.ticks = 1;
        if (failed || command.kind == TCommand::Kind::stop || (empty && continuesEmptyRun()))
            entry.steps = 0;
        entries_.push_back(std::move(entry));
        steps_ += entries_.back().steps;
        done_ = steps_;
        if (entries_.back().steps > 0)
            considerCheckpoint(session);
    } catch (const std::bad_alloc&) {
        entries_.clear();
        entries_.shrink_to_fit();
        steps_ = 0;
        done_ = 0;
        clearCheckpoints();
    }
}

// Ticks that log nothing go on the run before them when no applied command
// came between (they differ only in their second, or a command failed).
bool TUndoHistory::continuesEmptyRun() const
{
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (!entry->failed)
            return entry->empty;
    }
    return false;
}

// A tick goes on the tick entry before it when its time is the one that
// entry gives its next tick: the same second (the window's timer delivers
// ticks due at once with one time), or the first tick's second moved on by
// the interval for every tick since (a replay's clock, a second a tick at
// 1000 ms), so millions of ticks opened on an empty list take one entry.
bool TUndoHistory::followsInTime(TEntry& last, TTimeOfDay time, std::uint32_t interval)
{
    if (last.stepMs == 0 && sameTime(last.command.time, time))
        return true;
    if (interval == 0 || (last.stepMs != 0 && last.stepMs != interval) || (last.stepMs == 0 && last.command.ticks > 1))
        return false;
    TEntry clocked = last;
    clocked.stepMs = interval;
    if (!sameTime(timeOfTick(clocked, last.command.ticks), time))
        return false;
    last.stepMs = interval;
    return true;
}

// The time of the entry's tick `index` (counted from 0).
TTimeOfDay TUndoHistory::timeOfTick(const TEntry& entry, std::int64_t index)
{
    if (entry.stepMs == 0)
        return entry.command.time;
    constexpr std::uint64_t dayMs = 24ull * 60 * 60 * 1000;
    const std::uint64_t start = static_cast<std::uint64_t>(entry.command.time.secondsOfDay()) * 1000;
    const std::uint64_t ms = (start + static_cast<std::uint64_t>(index) % dayMs * entry.stepMs) % dayMs;
    return TTimeOfDay::fromSecondsOfDay(static_cast<std::uint32_t>(ms / 1000));
}

// A new command after an undo drops what could have been redone; the
// failures that followed the last kept step stay with it.
void TUndoHistory::dropUndone()
{
    if (done_ == steps_)
        return;
    dropCheckpointsAfter(done_);
    // What was done since the last kept moment is not known: counted from none.
    workSinceCheckpoint_ = 0;
    const TPosition position = positionAfter(done_);
    if (position.ticksDone > 0) {
        entries_[position.entry].command.ticks = position.ticksDone;
        entries_[position.entry].steps = position.ticksDone;
        entries_.resize(position.entry + 1);
    } else {
        entries_.resize(position.entry);
    }
    steps_ = done_;
}

TUndoHistory::TPosition TUndoHistory::positionAfter(std::int64_t step) const
{
    std::int64_t counted = 0;
    std::size_t entry = 0;
    for (; entry < entries_.size(); ++entry) {
        const std::int64_t steps = entries_[entry].steps;
        if (steps == 0)
            continue;
        if (counted + steps > step)
            return {entry, step - counted};
        counted += steps;
        if (counted == step) {
            // What is kept with the step comes with it.
            ++entry;
            while (entry < entries_.size() && entries_[entry].steps == 0)
                ++entry;
            return {entry, 0};
        }
    }
    return {entry, 0};
}

void TUndoHistory::goTo(TSession& session, std::int64_t step)
{
    step = std::clamp<std::int64_t>(step, 0, steps_);
    const TFlagScope replaying(replaying_);
    if (step >= done_) {
        perform(session, positionAfter(done_), step - done_);
    } else if (const TCheckpoint* checkpoint = checkpointBefore(session, step);
               checkpoint && restoreOrNot(session, *checkpoint)) {
        perform(session, resumeAt(*checkpoint), step - checkpoint->step);
    } else {
        session.reset();
        perform(session, {}, step);
    }
    done_ = step;
    session.stopForReturn();
}

// Performs `steps` steps from `from`, then what is kept with the last.
void TUndoHistory::perform(TSession& session, TPosition from, std::int64_t steps)
{
    std::size_t entry = from.entry;
    std::int64_t skip = from.ticksDone;
    while (entry < entries_.size()) {
        const TEntry& current = entries_[entry];
        const std::int64_t available = current.steps - skip;
        if (current.steps > 0 && steps == 0)
            break;
        const std::int64_t now = std::min(available, steps);
        performEntry(session, current, current.empty ? 0 : skip, current.empty ? current.command.ticks : now);
        steps -= now;
        if (now < available)
            break;
        skip = 0;
        ++entry;
    }
}

void TUndoHistory::performEntry(TSession& session, const TEntry& entry, std::int64_t first, std::int64_t ticks)
{
    try {
        if (entry.command.kind != TCommand::Kind::tick) {
            session.perform(entry.command);
            return;
        }
        TCommand tick = entry.command;
        tick.ticks = 1;
        for (std::int64_t i = first; i < first + (entry.failed ? 1 : ticks); ++i) {
            tick.time = timeOfTick(entry, i);
            session.perform(tick);
        }
    } catch (const std::exception&) {
        // A failure performed again fails as it did; the observers heard it.
        if (!entry.failed)
            throw;
    }
}

std::optional<std::int64_t> TUndoHistory::stepAfterTick(std::int64_t tick) const
{
    if (tick < 1)
        return std::nullopt;
    std::int64_t steps = 0;
    std::int64_t ticks = 0;
    for (const TEntry& entry : entries_) {
        if (entry.failed)
            continue;
        if (deliversTicks(entry.command)) {
            // A tick amid ticks that log nothing returns to the end of their run.
            if (ticks + entry.command.ticks >= tick)
                return steps + (entry.empty ? entry.steps : tick - ticks);
            ticks += entry.command.ticks;
        }
        steps += entry.steps;
    }
    return std::nullopt;
}

std::optional<TCommand> TUndoHistory::commandOfStep(std::int64_t step) const
{
    if (step < 1 || step > steps_)
        return std::nullopt;
    const TPosition position = positionAfter(step - 1);
    if (position.entry >= entries_.size())
        return std::nullopt;
    return entries_[position.entry].command;
}

std::size_t TUndoHistory::memoryBytes() const
{
    std::size_t bytes = sizeof(*this) + entries_.capacity() * sizeof(TEntry) + checkpointBytes_
        + checkpoints_.capacity() * sizeof(checkpoints_[0]);
    for (const TEntry& entry : entries_) {
        bytes += heapOf(entry.command.name);
        if (entry.command.edit.name)
            bytes += heapOf(*entry.command.edit.name);
    }
    return bytes;
}

// A step's replay costs about its fixed work and its work per listed task
// (a tick logs them all, an add has every follower look the list over).
void TUndoHistory::considerCheckpoint(const TSession& session)
{
    workSinceCheckpoint_ += stepWork + session.scheduler().tasks().count();
    if (workSinceCheckpoint_ < checkpointWork_)
        return;
    workSinceCheckpoint_ = 0;
    const TEntry& last = entries_.back();
    // Within ticks that log nothing the next return would perform them all again.
    if (last.empty || last.failed)
        return;
    try {
        saveCheckpoint(session, steps_, {entries_.size() - 1, last.steps});
    } catch (const std::bad_alloc&) {
        // Without it a return goes on from an earlier moment.
    }
}

void TUndoHistory::saveCheckpoint(const TSession& session, std::int64_t step, TPosition position)
{
    const std::vector<TSessionObserver*>& observers = session.observers();
    const auto self = std::find(observers.begin(), observers.end(), this);
    if (self == observers.end())
        return;
    // Those after it have not heard the step yet.
    for (auto later = self + 1; later != observers.end(); ++later) {
        if ((*later)->keepsRunState())
            return;
    }
    const TScheduler& scheduler = session.scheduler();
    auto checkpoint = std::make_unique<TCheckpoint>(scheduler.log().timeSeparator());
    checkpoint->step = step;
    checkpoint->position = position;
    TTaskCopies copies;
    copies.reserve(expectedCopies(session));
    checkpoint->scheduler.copyRunFrom(scheduler, copies);
    checkpoint->logRows = scheduler.log().rowCount();
    checkpoint->logNames = scheduler.log().nameCount();
    std::size_t bytes = sizeof(TCheckpoint)
        + static_cast<std::size_t>(scheduler.tasks().count()) * (sizeof(std::string) + sizeof(TTaskPtr) + 8);
    for (auto observer = observers.begin(); observer != self; ++observer) {
        if (!(*observer)->keepsRunState())
            continue;
        std::unique_ptr<TObserverState> state = (*observer)->saveState(copies);
        if (!state)
            return;
        bytes += state->memoryBytes() + sizeof(checkpoint->states[0]);
        checkpoint->states.emplace_back(*observer, std::move(state));
    }
    checkpoint->bytes = bytes + copies.bytes();
    checkpointBytes_ += checkpoint->bytes;
    checkpoints_.push_back(std::move(checkpoint));
    while (checkpointBytes_ > checkpointBudget && !checkpoints_.empty())
        thinCheckpoints();
}

// Over the budget every other moment goes, and the next come twice as far
// apart: a return then performs at most twice the work.
void TUndoHistory::thinCheckpoints()
{
    std::vector<std::unique_ptr<TCheckpoint>> kept;
    for (std::size_t i = 0; i < checkpoints_.size(); ++i) {
        if (i % 2 == 1 || checkpoints_.size() == 1)
            checkpointBytes_ -= checkpoints_[i]->bytes;
        else
            kept.push_back(std::move(checkpoints_[i]));
    }
    checkpoints_ = std::move(kept);
    checkpointWork_ *= 2;
}

void TUndoHistory::dropCheckpointsAfter(std::int64_t step)
{
    while (!checkpoints_.empty() && checkpoints_.back()->step > step) {
        checkpointBytes_ -= checkpoints_.back()->bytes;
        checkpoints_.pop_back();
    }
}

void TUndoHistory::clearCheckpoints()
{
    checkpoints_.clear();
    checkpointBytes_ = 0;
    workSinceCheckpoint_ = 0;
    checkpointWork_ = firstCheckpointWork;
}

// The last moment at or before `step` that holds a state for every
// observer of the session that keeps one.
const TUndoHistory::TCheckpoint* TUndoHistory::checkpointBefore(const TSession& session, std::int64_t step) const
{
    for (auto checkpoint = checkpoints_.rbegin(); checkpoint != checkpoints_.rend(); ++checkpoint) {
        if ((*checkpoint)->step > step)
            continue;
        for (const TSessionObserver* observer : session.observers()) {
            if (observer != this && observer->keepsRunState() && !(*checkpoint)->stateOf(observer))
                return nullptr;
        }
        return checkpoint->get();
    }
    return nullptr;
}

std::optional<std::int64_t> TUndoHistory::checkpointStepBefore(std::int64_t step) const
{
    for (auto checkpoint = checkpoints_.rbegin(); checkpoint != checkpoints_.rend(); ++checkpoint) {
        if ((*checkpoint)->step <= step)
            return (*checkpoint)->step;
    }
    return std::nullopt;
}

// Restoring assigns in place: out of memory part way, the session starts
// over from the beginning instead.
bool TUndoHistory::restoreOrNot(TSession& session, const TCheckpoint& checkpoint) const
{
    try {
        return restore(session, checkpoint);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The log is cut back to the moment's rows and the rest copied in; the
// observers that keep nothing of the run start over.
bool TUndoHistory::restore(TSession& session, const TCheckpoint& checkpoint) const
{
    TTaskCopies copies;
    copies.reserve(expectedCopies(session));
    if (!session.restoreScheduler(checkpoint.scheduler, checkpoint.logRows, checkpoint.logNames, copies))
        return false;
    for (TSessionObserver* observer : session.observers()) {
        if (observer == this)
            continue;
        if (!observer->keepsRunState())
            observer->sessionReset(session);
        else if (!observer->restoreState(*checkpoint.stateOf(observer), copies))
            return false;
    }
    return true;
}

// A moment saved at the end of its entry goes on with what is kept with
// its step; one inside ticks that came after it, with the next of them.
TUndoHistory::TPosition TUndoHistory::resumeAt(const TCheckpoint& checkpoint) const
{
    const TPosition at = checkpoint.position;
    if (at.ticksDone >= entries_[at.entry].steps)
        return {at.entry + 1, 0};
    return at;
}
