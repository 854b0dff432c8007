#pragma once

#include "session.h"

// What a test or a benchmark sets up beside a session's operations: rows
// that stand in for a long run, or tasks listed before the run hears of
// them. Nothing else may change a session's scheduler but its operations.
struct TSessionFixture {
    static TStatusLog& log(TSession& session) { return session.scheduler_.log(); }
    static TTaskList& tasks(TSession& session) { return session.scheduler_.tasks(); }
};
