#pragma once

#include <string>

// Which task and which tick each row of the status log records, and the
// tasks of the run in the order they were added (its lanes). The views of
// the analysis window read the log through it and copy nothing of it.
class TRunIndex {
public:
    virtual ~TRunIndex() = default;

    virtual int ticks() const = 0;
    virtual int laneCount() const = 0;
    virtual std::string laneName(int lane) const = 0;
    // The lane of the task a log row records; -1 for row 0.
    virtual int laneOfRow(int row) const = 0;
    // The tick (from 1) a log row was written in; 0 for row 0.
    virtual int tickOfRow(int row) const = 0;
    // The first log row of a tick (1 to ticks()); for a tick that listed
    // no task, the first row of the next one.
    virtual int firstRowOfTick(int tick) const = 0;
};
