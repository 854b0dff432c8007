#pragma once

#include "session.h"
#include "taskstatistics.h"

#include <string>

// A run set up by hand through the window's commands, its ticks at
// 10:00:00, 10:00:01, ..., with the statistics the window keeps.
class THandRun {
public:
    THandRun()
    {
        session_.writeLogHeader();
        session_.addObserver(&statistics_);
        session_.start();
    }
    THandRun(const THandRun&) = delete;
    THandRun& operator=(const THandRun&) = delete;

    void add(const std::string& name, int actions, int priority) { session_.addTask(name, actions, priority); }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            const int seconds = 36000 + statistics_.ticks();
            session_.tick(TTimeOfDay::fromSecondsOfDay(static_cast<std::uint32_t>(seconds % 86400)));
        }
    }

    TSession& session() { return session_; }
    const TTaskStatistics& statistics() const { return statistics_; }
    const TStatusLog& log() const { return session_.scheduler().log(); }

    // The status word of the row that logged `lane` at `tick`; empty when
    // the tick did not list it.
    std::string wordLogged(int lane, int tick) const
    {
        const int first = statistics_.firstRowOfTick(tick);
        for (int row = first; row < first + statistics_.rowsOfTick(tick); ++row) {
            if (statistics_.laneOfRow(row) == lane)
                return log().cell(2, row);
        }
        return {};
    }

private:
    TSession session_;
    TTaskStatistics statistics_;
};
