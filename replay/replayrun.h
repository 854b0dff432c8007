#pragma once

#include "scenario.h"
#include "scheduler.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// What became of one task over a replay, for the statistics and the chart.
struct TTaskRecord {
    TTaskPtr task;
    int addedAtTick = 0; // ticks delivered before it was added
    std::optional<int> firstChosenAtTick; // the first tick it ran in
    std::optional<int> leftAtTick; // the tick that removed it, or the ticks delivered before "remove"
    int readyTicks = 0;
    int waitingTicks = 0;
    int runningTicks = 0;
    int cuts = 0; // runs ended while it stayed listed: interrupted, blocked, or pre-empted
    // One entry per tick it was logged in: the tick and its status.
    std::vector<std::pair<int, TTaskStatus>> timeline;
};

// Plays a scenario through the scheduler as the window's handlers would,
// with a clock that starts at 00:00:00 and advances by the interval at
// every tick. Model errors are reported and the replay goes on, as in the
// window; a full log ends it.
class TReplay {
public:
    // Receives "LINE: message" for every note and model error.
    using Report = std::function<void(int line, const std::string& message)>;

    explicit TReplay(Report report);

    // Runs every command; false when the log became full (the command that
    // found it full is the last one run).
    bool run(const std::vector<TCommand>& commands);
    // Runs one command; false when it found the log full.
    bool runOne(const TCommand& command) { return run({command}); }

    const TScheduler& scheduler() const { return scheduler_; }
    int ticks() const { return ticks_; }
    int modelErrors() const { return modelErrors_; }
    // The tick number of each log row; row 0 (the header) has 0.
    const std::vector<int>& tickOfRow() const { return tickOfRow_; }
    const std::vector<TTaskRecord>& records() const { return records_; }

private:
    void perform(const TCommand& command);
    void add(const TCommand& command);
    void remove(const TCommand& command);
    void edit(const TCommand& command);
    void deliverTicks(const TCommand& command);
    void tickOnce();
    void recordTick(const std::vector<TTask*>& listed);
    void noteLeavers(const std::vector<TTask*>& listedBefore);
    TTaskRecord* recordOf(const TTask* task);

    Report report_;
    TScheduler scheduler_;
    std::uint32_t clockMs_ = 0;
    int ticks_ = 0;
    int modelErrors_ = 0;
    const TTask* cutByStart_ = nullptr;
    std::vector<int> tickOfRow_ {0};
    std::vector<TTaskRecord> records_;
    std::unordered_map<const TTask*, std::size_t> recordIndex_;
};
