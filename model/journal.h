#pragma once

#include "replayclock.h"
#include "replaylimits.h"
#include "session.h"

#include <cstdint>
#include <string>

// The session kept as a scenario: every command that reaches the model, in
// the scenario language, so that replaying the text gives the same list,
// shown values and log, time texts included. Consecutive ticks share one
// "tick N" line, and a "clock" line stands wherever a tick's time is not
// the one the replay's clock would give, so the text grows with commands
// and with changes of the second, never with ticks.
class TJournal : public TSessionObserver {
public:
    // `program` and `date` become the two opening comment lines.
    TJournal(const std::string& program, const std::string& date);

    void applied(const TSession& session, const TCommand& command) override;
    void failed(const TSession& session, const TCommand& command, std::string_view message) override;
    // Starts again from the opening lines.
    void sessionReset(const TSession& session) override;
    std::unique_ptr<TObserverState> saveState(TTaskCopies& copies) const override;
    bool restoreState(const TObserverState& state, TTaskCopies& copies) override;

    // The scenario so far, ending with a line break.
    std::string text() const;

    // Whether the reader's limits hold for the text (every line within the
    // line limit, the ticks within the tick limit), so that the replay tool
    // and the window read it back. The number of the first line past the
    // line limit (0: none), and the ticks recorded.
    bool readable() const { return firstLongLine_ == 0 && ticks_ <= replayLimits::ticks; }
    std::int64_t longestLineNumber() const { return firstLongLine_; }
    std::int64_t ticks() const { return ticks_; }

private:
    void recordTick(const TSession& session, TTimeOfDay time);
    void recordStep(const TSession& session, TTimeOfDay time);
    void setClockTo(TTimeOfDay time);
    void advanceClock(const TSession& session);
    void appendLine(const std::string& line);
    void flushTicks();
    struct TSaved;

    std::string opening_;
    std::string text_;
    std::int64_t pendingTicks_ = 0;
    TReplayClock clock_;
    bool lostLines_ = false;
    std::int64_t lines_ = 2; // in text_
    std::int64_t firstLongLine_ = 0;
    std::int64_t ticks_ = 0;
};
