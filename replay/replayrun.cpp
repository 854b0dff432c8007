/*
 * Sets up the session, subscribing the statistics before other observers can be added, and plays
 * commands until the player returns false.
 */
#include "replayrun.h"

TReplay::TReplay(Report report) : player_(session_, std::move(report))
{
    session_.writeLogHeader();
    session_.addObserver(&statistics_);
}

bool TReplay::run(const std::vector<TCommand>& commands)
{
    for (const TCommand& command : commands) {
        if (!player_.perform(command))
            return false;
    }
    return true;
}
