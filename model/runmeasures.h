#pragma once

#include <optional>
#include <string>
#include <vector>

class TTaskStatistics;
struct TTaskRecord;

// The measures a textbook asks for, in ticks, from what became of a task.
// A tick is counted from 1 and a task added after t ticks could first run
// in tick t + 1, so both durations count the ticks between being added and
// the event, without the event's own tick.
//   response   = first chosen - added - 1 (none while never chosen)
//   turnaround = left the list - added - 1 (none while still listed)
//   waiting    = the ticks logged "Готов"
std::optional<int> responseTicks(const TTaskRecord& record);
std::optional<int> turnaroundTicks(const TTaskRecord& record);
int waitingTicks(const TTaskRecord& record);

// A mean over the values there are, written with one decimal, rounded half
// up in integers so every view of the same figures prints the same text.
class TMean {
public:
    void add(long long value)
    {
        sum_ += value;
        ++count_;
    }
    bool empty() const { return count_ == 0; }
    // "" when no value was added.
    std::string text() const;

private:
    long long sum_ = 0;
    long long count_ = 0;
};

// A ratio as a text with one decimal, rounded half up; "0.0" over nothing.
std::string oneDecimal(long long numerator, long long denominator);

// The run as a whole.
struct TRunMeasures {
    long long ticks = 0; // delivered
    long long runningTicks = 0; // logged with a task running
    long long idleTicks = 0; // logged with none
    long long actionTicks = 0; // in which the running task did an action
    long long choices = 0; // ticks that chose a task
    long long cuts = 0; // runs cut while their task stayed listed
    long long finishedTasks = 0; // removed by a tick with no actions left

    // The ticks with an action over the ticks delivered, in per cent.
    std::string busyPercentText() const { return oneDecimal(actionTicks * 100, ticks); }
    // Tasks run to their end per 100 ticks.
    std::string throughputText() const { return oneDecimal(finishedTasks * 100, ticks); }
};

// From the records and counters any run keeps: the replay's, the window's,
// or a run under another policy that fills a TTaskStatistics.
TRunMeasures measuresOf(const TTaskStatistics& statistics);
// The same from records kept elsewhere, with the run's ticks delivered,
// ticks with an action and ticks that chose a task.
TRunMeasures measuresOf(
    const std::vector<TTaskRecord>& records, long long ticks, long long actionTicks, long long choiceTicks);
