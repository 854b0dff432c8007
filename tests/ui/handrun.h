#pragma once

#include "runindex.h"
#include "scheduler.h"

#include <string>
#include <vector>

// A run set up by hand: tasks added to a scheduler and ticks delivered at
// 10:00:00, 10:00:01, ...; it indexes its own log rows as the run is made.
class THandRun : public TRunIndex {
public:
    THandRun()
    {
        const char* header[] = {"Имя", "Приоритет", "Статус", "Время"};
        for (int column = 0; column < 4; ++column)
            scheduler_.log().setCell(column, 0, header[column]);
        scheduler_.start();
    }

    void add(const std::string& name, int actions, int priority)
    {
        TTaskPtr task = makeTask(name, actions, static_cast<std::int16_t>(priority));
        scheduler_.tasks().add(name, task);
        lanes_.push_back(task);
    }

    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            std::vector<int> listedLanes;
            scheduler_.tasks().forEachTask([&](const TTask& task) { listedLanes.push_back(laneOf(&task)); });
            firstRows_.push_back(scheduler_.log().rowCount());
            const int seconds = 36000 + static_cast<int>(firstRows_.size()) - 1;
            scheduler_.tick(TTimeOfDay::fromSecondsOfDay(static_cast<std::uint32_t>(seconds % 86400)));
            for (const int lane : listedLanes) {
                laneOfRow_.push_back(lane);
                tickOfRow_.push_back(static_cast<int>(firstRows_.size()));
            }
        }
    }

    TScheduler& scheduler() { return scheduler_; }
    const TStatusLog& log() const { return scheduler_.log(); }

    int ticks() const override { return static_cast<int>(firstRows_.size()); }
    int laneCount() const override { return static_cast<int>(lanes_.size()); }
    std::string laneName(int lane) const override { return lanes_.at(static_cast<std::size_t>(lane))->name; }
    int laneOfRow(int row) const override { return laneOfRow_.at(static_cast<std::size_t>(row)); }
    int tickOfRow(int row) const override { return tickOfRow_.at(static_cast<std::size_t>(row)); }
    int firstRowOfTick(int tick) const override { return firstRows_.at(static_cast<std::size_t>(tick - 1)); }

private:
    int laneOf(const TTask* task) const
    {
        for (std::size_t lane = 0; lane < lanes_.size(); ++lane) {
            if (lanes_[lane].get() == task)
                return static_cast<int>(lane);
        }
        return -1;
    }

    TScheduler scheduler_;
    std::vector<TTaskPtr> lanes_;
    std::vector<int> laneOfRow_ {-1};
    std::vector<int> tickOfRow_ {0};
    std::vector<int> firstRows_;
};
