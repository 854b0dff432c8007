#pragma once

#include "command.h"
#include "scheduler.h"
#include "taskcopies.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TSession;

// What an observer keeps at one moment of a run, put aside so that it can
// go back to that moment without hearing the run again from its start.
class TObserverState {
public:
    virtual ~TObserverState() = default;
    // What it takes, its own heap blocks included.
    virtual std::size_t memoryBytes() const = 0;
};

// Told of every command that reaches the model, as it was applied. An
// observer that throws is passed over: it must keep its own state whole.
class TSessionObserver {
public:
    virtual ~TSessionObserver() = default;
    // `command` carries every value it applied; a tick arrives as a tick
    // command of count 1 with the tick's time.
    virtual void applied(const TSession& session, const TCommand& command) = 0;
    // The command raised `message`; what it changed before is changed.
    virtual void failed(const TSession& session, const TCommand& command, std::string_view message) = 0;
    // The session was put back to its start: no task, no rows, no ticks.
    virtual void sessionReset(const TSession&) { }

    // Going back to an earlier moment of the run. An observer that keeps
    // nothing of the run (a view that reads it from the others) says so, and
    // is told of a reset instead, then hears what follows the moment.
    virtual bool keepsRunState() const { return true; }
    // A copy of what it keeps now, its tasks copied through `copies`; null
    // when it cannot put one aside (the run is then heard again from its start).
    virtual std::unique_ptr<TObserverState> saveState(TTaskCopies& copies) const
    {
        (void)copies;
        return nullptr;
    }
    // Puts back a state it saved earlier in this run; false when it no
    // longer can, and the session is then put back to its start and the run
    // heard again.
    virtual bool restoreState(const TObserverState& state, TTaskCopies& copies)
    {
        (void)state, (void)copies;
        return false;
    }
    // The ticks were switched off by a return to an earlier step: no command
    // of the run, so that a record of the run's commands leaves it out.
    virtual void stoppedForReturn(const TSession&) { }
};

// The window's commands as operations of the model: the window's handlers
// and the scenario player both call these, and every observer hears each
// command once. Failures are the model's exceptions, passed on.
class TSession {
public:
    explicit TSession(std::string timeSeparator = ":");
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // What the run stands at; it changes only through the operations below.
    const TScheduler& scheduler() const { return scheduler_; }

    // Fills row 0 of the log with the header texts, as the window does when
    // it is created.
    void writeLogHeader();

    // Puts the session back to how it started, header row written; the
    // observers stay and are told.
    void reset();
    // Takes `other`'s run in place of this one: the observers are told of
    // a reset, then the scheduler is the one `other` had (and `other` is
    // left empty). The caller brings the observers' records up to date.
    void replaceWith(TSession& other);
    // Puts the scheduler back to a moment saved earlier in this run: its
    // log cut back to `logRows` rows and `logNames` names, every other value
    // taken from `saved` (tasks copied through `copies`). The observers are
    // not told: the caller puts them back. False, changing nothing, when the
    // log holds fewer rows or names.
    bool restoreScheduler(const TScheduler& saved, int logRows, std::size_t logNames, TTaskCopies& copies);

    void addObserver(TSessionObserver* observer);
    void removeObserver(TSessionObserver* observer);
    // In the order they hear each command.
    const std::vector<TSessionObserver*>& observers() const { return observers_; }

    // Performs `command` through the operation below that the window's
    // handler for it calls (a tick command: its `ticks` ticks, all at its
    // time). False when it asked for nothing, and no observer heard it: an
    // empty name, no list line (-1), or a clock (the session keeps none).
    bool perform(const TCommand& command);

    // "Добавить задачу": appends a task, the numbers clamped into the boxes'
    // ranges; an empty name adds nothing, tells no observer and gives false.
    bool addTask(std::string name, long long actions, long long priority);
    // "Снять задачу" on list line `line`; -1 (no selection) does nothing.
    void removeLine(int line);
    // "Сохранить изменения" on list line `line`; the list-index error for a
    // line that is not listed.
    void editLine(int line, const TTaskEdit& edit);
    void start();
    void stop();
    // "Прервать задачу".
    void interrupt();
    void setInterval(std::uint32_t milliseconds);
    void tick(TTimeOfDay now);
    // One tick by hand, at `now`, whether or not the ticks run: the same
    // tick as tick(now), heard by the observers as a step of its own.
    void step(TTimeOfDay now);
    // Switches the ticks off as a return to an earlier step leaves them;
    // the observers hear it as stoppedForReturn(), not as a stop.
    void stopForReturn();

private:
    friend struct TSessionFixture; // tests' and benchmarks' stand-in for a long run
    template <class Change> void apply(TCommand& command, Change&& change);
    void tellApplied(const TCommand& command);
    void tellFailed(const TCommand& command, std::string_view message);

    std::string timeSeparator_;
    TScheduler scheduler_;
    std::vector<TSessionObserver*> observers_;
};
