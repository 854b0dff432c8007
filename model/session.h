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
};

// What "Сохранить изменения" stores. A field left out keeps what a click on
// the line loads into the editor; an empty name keeps the task's name.
struct TTaskEdit {
    std::optional<std::string> name;
    std::optional<long long> priority;
    std::optional<long long> actions;
    std::optional<bool> blocked;
};

// The window's commands as operations of the model: the window's handlers
// and the scenario player both call these, and every observer hears each
// command once. Failures are the model's exceptions, passed on.
class TSession {
public:
    explicit TSession(std::string timeSeparator = ":");
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    TScheduler& scheduler() { return scheduler_; }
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

    void addObserver(TSessionObserver* observer);
    void removeObserver(TSessionObserver* observer);
    // In the order they hear each command.
    const std::vector<TSessionObserver*>& observers() const { return observers_; }

    // "Добавить задачу": appends a task, the numbers clamped into the boxes'
    // ranges; an empty name adds nothing and tells no observer.
    void addTask(std::string name, long long actions, long long priority);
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

private:
    template <class Change> void apply(TCommand& command, Change&& change);
    void tellApplied(const TCommand& command);
    void tellFailed(const TCommand& command, std::string_view message);

    std::string timeSeparator_;
    TScheduler scheduler_;
    std::vector<TSessionObserver*> observers_;
};
