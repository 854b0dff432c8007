#include "runmeasures.h"

#include "taskstatistics.h"

std::optional<int> responseTicks(const TTaskRecord& record)
{
    if (!record.firstChosenAtTick)
        return std::nullopt;
    return *record.firstChosenAtTick - record.addedAtTick - 1;
}

std::optional<int> turnaroundTicks(const TTaskRecord& record)
{
    if (!record.leftAtTick)
        return std::nullopt;
    return *record.leftAtTick - record.addedAtTick - 1;
}

int waitingTicks(const TTaskRecord& record)
{
    return record.readyTicks;
}

std::string oneDecimal(long long numerator, long long denominator)
{
    if (denominator <= 0)
        return "0.0";
    const bool negative = numerator < 0;
    const unsigned long long top
        = negative ? 0ull - static_cast<unsigned long long>(numerator) : static_cast<unsigned long long>(numerator);
    const unsigned long long bottom = static_cast<unsigned long long>(denominator);
    const unsigned long long tenths = (top * 20 + bottom) / (bottom * 2);
    return (negative && tenths ? "-" : "") + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string TMean::text() const
{
    return count_ == 0 ? std::string() : oneDecimal(sum_, count_);
}

TRunMeasures measuresOf(
    const std::vector<TTaskRecord>& records, long long ticks, long long actionTicks, long long choiceTicks)
{
    TRunMeasures measures;
    measures.ticks = ticks;
    for (const TTaskRecord& record : records) {
        measures.runningTicks += record.runningTicks;
        measures.cuts += record.cuts;
        measures.finishedTasks += record.ranToEnd;
    }
    measures.idleTicks = measures.ticks - measures.runningTicks;
    measures.actionTicks = actionTicks;
    measures.choices = choiceTicks;
    return measures;
}

TRunMeasures measuresOf(const TTaskStatistics& statistics)
{
    return measuresOf(statistics.records(), statistics.ticks(), statistics.actionTicks(), statistics.choiceTicks());
}
