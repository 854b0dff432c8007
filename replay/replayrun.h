#pragma once

#include "command.h"
#include "scenarioplayer.h"
#include "session.h"
#include "taskstatistics.h"

#include <cstdint>
#include <string>
#include <vector>

// Plays a scenario through the window's commands, with the replay's clock,
// and keeps the per-task statistics. Model errors are reported and the
// replay goes on, as in the window; a full log ends it.
class TReplay {
public:
    using Report = TScenarioPlayer::Report;

    explicit TReplay(Report report);

    // Runs every command; false when the log became full (the command that
    // found it full is the last one run).
    bool run(const std::vector<TCommand>& commands);
    // Runs one command; false when it found the log full.
    bool perform(const TCommand& command) { return player_.perform(command); }

    // Hears every command after the statistics have.
    void addObserver(TSessionObserver* observer) { session_.addObserver(observer); }

    const TScheduler& scheduler() const { return session_.scheduler(); }
    int ticks() const { return statistics_.ticks(); }
    int modelErrors() const { return player_.modelErrors(); }
    const TTaskStatistics& statistics() const { return statistics_; }
    const std::vector<TTaskRecord>& records() const { return statistics_.records(); }

private:
    TSession session_;
    TTaskStatistics statistics_;
    TScenarioPlayer player_;
};
