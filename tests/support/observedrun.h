#pragma once

#include "comparison.h"
#include "journalledsession.h"
#include "taskstatistics.h"
#include "undohistory.h"

#include <string>

class TSession;

// A run as the window keeps it, for the tests of going back in it: the
// session with the window's observers, everything they show as one text,
// and the replay that a return to a step must equal.
namespace test_support {

// Everything the window and the analysis window show of a run, as one text.
std::string stateOf(const TSession& session, const TTaskStatistics& statistics, const TComparison& comparison);

// Where two states first differ, as the two lines there; empty when they
// are equal (a whole log's text is too long to print twice).
std::string firstDifference(const std::string& actual, const std::string& expected);

// A session with the observers the window keeps, in the window's order.
struct TObservedRun : TJournalledSession {
    TObservedRun() : comparison(statistics, {})
    {
        session.addObserver(&statistics);
        session.addObserver(&comparison);
        session.addObserver(&history);
    }
    std::string state() const { return stateOf(session, statistics, comparison); }

    TTaskStatistics statistics;
    TComparison comparison;
    TUndoHistory history;
};

// What a replay of `journal` from the start, with the ticks then off, shows.
std::string replayedState(const std::string& journal);

// Many tasks and mostly ticks, so that the run passes several saved
// moments, with every other command (and failing ones) among them.
void randomRun(TSession& session, unsigned seed, int tasks, int commands);

} // namespace test_support
