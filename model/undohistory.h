#pragma once

#include "command.h"
#include "session.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Every step of a run, kept so that the run can be put back to the moment
// after any step and brought forward again. A step is a tick that logs
// rows, an applied command, or one whole run of consecutive ticks that log
// nothing (the list empty), so that every step changes what the window
// shows. A stop is kept with the step before it, as the return to a step
// leaves the ticks off anyway; so is a command that failed, because it can
// leave its mark (a failed tick switches the ticks off, and the journal
// notes it). Consecutive ticks of the same time share one entry, and so do
// consecutive ticks whose times move on by the interval, as a replay's
// clock gives them, so the history grows with commands and with changes of
// the second that break the pattern, not with ticks.
//
// Every so many steps (by the work a replay of them costs) it puts aside
// the session's state and every observer's, within a memory budget, so that
// a return goes on from the nearest saved moment before it rather than from
// the start: the observers that come after it in the session must keep no
// state of their own, or it saves none.
class TUndoHistory : public TSessionObserver {
public:
    TUndoHistory();
    ~TUndoHistory() override;
    // A history taken to another session keeps no saved moment, as they
    // hold the observers of the session it came from.
    TUndoHistory(TUndoHistory&& other) noexcept;
    TUndoHistory& operator=(TUndoHistory&& other) noexcept;

    void applied(const TSession& session, const TCommand& command) override;
    void failed(const TSession& session, const TCommand& command, std::string_view message) override;
    void sessionReset(const TSession& session) override;

    // Steps recorded, and how many of them the session stands after.
    std::int64_t steps() const { return steps_; }
    std::int64_t done() const { return done_; }
    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_; }

    // Puts `session` back to the moment after step `step` (0: the start),
    // clamped into the recorded steps, by performing the kept steps again
    // through its operations; its observers hear them, this one does not.
    // The ticks are left off. Going forward performs only the steps between.
    void goTo(TSession& session, std::int64_t step);

    // The step count just after tick `tick` (counted from 1), or nothing
    // when fewer ticks were recorded.
    std::optional<std::int64_t> stepAfterTick(std::int64_t tick) const;

    // The command that step `step` (counted from 1) performed: a tick
    // command for a step of a run of ticks; nothing outside the steps.
    std::optional<TCommand> commandOfStep(std::int64_t step) const;

    // What the kept entries and saved moments take, their own heap blocks included.
    std::size_t memoryBytes() const;

    // The saved moments, and what they take (at most checkpointBudget).
    std::size_t checkpoints() const { return checkpoints_.size(); }
    // The step of the last saved moment at or before `step`, or nothing.
    std::optional<std::int64_t> checkpointStepBefore(std::int64_t step) const;
    std::size_t checkpointBytes() const { return checkpointBytes_; }
    static constexpr std::size_t checkpointBudget = std::size_t {32} << 20;

private:
    struct TEntry {
        TCommand command; // a tick entry holds its tick count in `ticks`
        bool failed = false;
        bool empty = false; // ticks that logged nothing
        std::int64_t steps = 0; // 0: kept with the step before it
        // A tick entry's ticks: 0, all at command.time; else each this many
        // milliseconds after the one before, from command.time's second.
        std::uint32_t stepMs = 0;
    };
    // Where the session stands after a number of steps: the next entry to
    // perform and how many ticks of it are already performed.
    struct TPosition {
        std::size_t entry = 0;
        std::int64_t ticksDone = 0;
    };

    TPosition positionAfter(std::int64_t step) const;
    void dropUndone();
    void record(const TSession& session, const TCommand& command, bool failed);
    bool continuesEmptyRun() const;
    static bool followsInTime(TEntry& last, TTimeOfDay time, std::uint32_t interval);
    static TTimeOfDay timeOfTick(const TEntry& entry, std::int64_t index);
    void perform(TSession& session, TPosition from, std::int64_t steps);
    static void performEntry(TSession& session, const TEntry& entry, std::int64_t first, std::int64_t ticks);

    struct TCheckpoint;

    void considerCheckpoint(const TSession& session);
    void saveCheckpoint(const TSession& session, std::int64_t step, TPosition position);
    void thinCheckpoints();
    void dropCheckpointsAfter(std::int64_t step);
    void clearCheckpoints();
    const TCheckpoint* checkpointBefore(const TSession& session, std::int64_t step) const;
    bool restore(TSession& session, const TCheckpoint& checkpoint) const;
    bool restoreOrNot(TSession& session, const TCheckpoint& checkpoint) const;
    TPosition resumeAt(const TCheckpoint& checkpoint) const;

    std::vector<TEntry> entries_;
    std::vector<std::unique_ptr<TCheckpoint>> checkpoints_; // by step
    std::size_t checkpointBytes_ = 0;
    // The replay work since the last saved moment, and how much brings the next.
    std::int64_t workSinceCheckpoint_ = 0;
    std::int64_t checkpointWork_ = firstCheckpointWork;
    // A step's work: this, and one for each listed task.
    static constexpr std::int64_t stepWork = 8;
    static constexpr std::int64_t firstCheckpointWork = 65536;
    std::int64_t steps_ = 0;
    std::int64_t done_ = 0;
    bool replaying_ = false;
};
