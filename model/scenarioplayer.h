#pragma once

#include "command.h"
#include "replayclock.h"

#include <cstdint>
#include <functional>
#include <string>

class TSession;

// Plays scenario commands into a session as the window's handlers would:
// ticks arrive from a TReplayClock, and "tick N" delivers nothing while the
// simulation is stopped or the interval is 0; "step" delivers one tick
// whether or not the ticks run. Model errors are reported
// and play goes on, as in the window; a full log ends it.
class TScenarioPlayer {
public:
    // Receives the scenario line and the message of every note and model error.
    using Report = std::function<void(int line, const std::string& message)>;

    TScenarioPlayer(TSession& session, Report report);

    // Performs one command; false when it found the log full, after which
    // nothing more should be played.
    bool perform(const TCommand& command);

    std::int64_t ticks() const { return ticks_; }
    int modelErrors() const { return modelErrors_; }
    const TReplayClock& clock() const { return clock_; }

private:
    void performOrThrow(const TCommand& command);
    void deliverTicks(const TCommand& command);
    void deliverStep(const TCommand& command);

    TSession& session_;
    Report report_;
    TReplayClock clock_;
    std::int64_t ticks_ = 0;
    int modelErrors_ = 0;
};
