#pragma once

#include "timeofday.h"

#include <cstdint>
#include <optional>
#include <string>

// What "Сохранить изменения" stores. A field left out keeps what a click on
// the line loads into the editor; an empty name keeps the task's name.
struct TTaskEdit {
    std::optional<std::string> name;
    std::optional<std::int32_t> priority;
    std::optional<std::int32_t> actions;
    std::optional<bool> blocked;
};

// One command in the window's own terms: a line of a scenario, or what a
// handler of the window applied to the model.
struct TCommand {
    enum class Kind { add, start, stop, pause, remove, edit, interval, tick, clock, step };

    Kind kind = Kind::start;
    int line = 0; // where it stands in a scenario, counted from 1
    std::string name;
    std::int32_t actions = 0;
    std::int32_t priority = 0;
    std::int32_t listLine = 0;
    std::uint32_t milliseconds = 0; // for interval
    std::int64_t ticks = 0; // for tick (1 for step)
    TTimeOfDay time; // for clock, and the time of a tick the window performed
    // What an edit changes; an applied edit holds every value it set.
    TTaskEdit edit;
};

// A tick the timer delivered, or one delivered by hand ("step") whether or
// not the ticks run: both advance the run by one tick.
inline bool deliversTicks(const TCommand& command)
{
    return command.kind == TCommand::Kind::tick || command.kind == TCommand::Kind::step;
}
