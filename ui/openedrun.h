#pragma once

#include "journal.h"
#include "session.h"
#include "taskstatistics.h"
#include "undohistory.h"

#include <string>

// A run of its own, with the observers the window keeps (in the window's
// order), into which a scenario is replayed away from the window; the
// window then takes it in place of its run.
struct TOpenedRun {
    TOpenedRun(std::string timeSeparator, TJournal freshJournal)
        : session(std::move(timeSeparator)), journal(std::move(freshJournal))
    {
        session.writeLogHeader();
        session.addObserver(&journal);
        session.addObserver(&statistics);
        session.addObserver(&undoHistory);
    }
    TOpenedRun(const TOpenedRun&) = delete;
    TOpenedRun& operator=(const TOpenedRun&) = delete;

    TSession session;
    TJournal journal;
    TTaskStatistics statistics;
    TUndoHistory undoHistory;
};
