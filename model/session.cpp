#include "session.h"

#include "commandlimits.h"

#include <algorithm>

namespace {

TCommand commandOf(TCommand::Kind kind)
{
    TCommand command;
    command.kind = kind;
    return command;
}

} // namespace

TSession::TSession(std::string timeSeparator) : timeSeparator_(timeSeparator), scheduler_(std::move(timeSeparator)) { }

void TSession::reset()
{
    scheduler_ = TScheduler(timeSeparator_);
    writeLogHeader();
    for (TSessionObserver* observer : observers_)
        observer->sessionReset(*this);
}

void TSession::replaceWith(TSession& other)
{
    reset();
    scheduler_ = std::move(other.scheduler_);
}

void TSession::writeLogHeader()
{
    for (int column = 0; column < 4; ++column)
        scheduler_.log().setCell(column, 0, logHeader[static_cast<std::size_t>(column)]);
}

void TSession::addObserver(TSessionObserver* observer)
{
    observers_.push_back(observer);
}

void TSession::removeObserver(TSessionObserver* observer)
{
    std::erase(observers_, observer);
}

// The command is done whatever an observer makes of it: one that cannot
// keep its record (out of memory) says so in its own state, and the caller
// must not be told that the command failed.
void TSession::tellApplied(const TCommand& command)
{
    for (TSessionObserver* observer : observers_) {
        try {
            observer->applied(*this, command);
        } catch (...) {
        }
    }
}

void TSession::tellFailed(const TCommand& command, std::string_view message)
{
    for (TSessionObserver* observer : observers_) {
        try {
            observer->failed(*this, command, message);
        } catch (...) {
        }
    }
}

// Runs `change`, then tells the observers what was applied, or what failed
// and why before the failure goes on to the caller.
template <class Change> void TSession::apply(TCommand& command, Change&& change)
{
    try {
        change();
    } catch (const std::exception& error) {
        tellFailed(command, error.what());
        throw;
    }
    tellApplied(command);
}

bool TSession::perform(const TCommand& command)
{
    switch (command.kind) {
    case TCommand::Kind::add: return addTask(command.name, command.actions, command.priority);
    case TCommand::Kind::start: start(); break;
    case TCommand::Kind::stop: stop(); break;
    case TCommand::Kind::pause: interrupt(); break;
    case TCommand::Kind::remove: removeLine(command.listLine); return command.listLine != -1;
    case TCommand::Kind::edit: editLine(command.listLine, command.edit); break;
    case TCommand::Kind::interval: setInterval(command.milliseconds); break;
    case TCommand::Kind::tick:
        for (std::int64_t i = 0; i < command.ticks; ++i)
            tick(command.time);
        break;
    case TCommand::Kind::clock: return false;
    case TCommand::Kind::step: step(command.time); break;
    }
    return true;
}

bool TSession::addTask(std::string name, long long actions, long long priority)
{
    if (name.empty())
        return false;
    TCommand command = commandOf(TCommand::Kind::add);
    command.actions = boxRange::actions.clamp(actions);
    command.priority = boxRange::priority.clamp(priority);
    apply(command, [&] {
        command.name = name;
        scheduler_.tasks().add(
            std::move(name), makeTask(command.name, command.actions, static_cast<std::int16_t>(command.priority)));
    });
    return true;
}

void TSession::removeLine(int line)
{
    if (line == -1)
        return;
    TCommand command = commandOf(TCommand::Kind::remove);
    command.listLine = line;
    apply(command, [&] { scheduler_.tasks().removeAt(line); });
}

void TSession::editLine(int line, const TTaskEdit& edit)
{
    TCommand command = commandOf(TCommand::Kind::edit);
    command.listLine = line;
    apply(command, [&] {
        TTask& task = *scheduler_.tasks().taskAt(line);
        const int priority = boxRange::priority.clamp(edit.priority.value_or(task.priority));
        const int actions = boxRange::actions.clamp(edit.actions.value_or(task.opCount));
        const bool blocked = edit.blocked.value_or(task.blocked);
        command.edit.name = edit.name && !edit.name->empty() ? *edit.name : task.name;
        std::string name = *command.edit.name;
        TTaskList::rename(task, std::move(name));
        task.priority = static_cast<std::int16_t>(priority);
        task.opCount = actions;
        task.blocked = blocked;
        command.edit.priority = priority;
        command.edit.actions = actions;
        command.edit.blocked = blocked;
    });
}

void TSession::start()
{
    TCommand command = commandOf(TCommand::Kind::start);
    apply(command, [&] { scheduler_.start(); });
}

void TSession::stop()
{
    TCommand command = commandOf(TCommand::Kind::stop);
    apply(command, [&] { scheduler_.stop(); });
}

void TSession::interrupt()
{
    TCommand command = commandOf(TCommand::Kind::pause);
    apply(command, [&] { scheduler_.pauseCurrent(); });
}

void TSession::setInterval(std::uint32_t milliseconds)
{
    TCommand command = commandOf(TCommand::Kind::interval);
    command.milliseconds = milliseconds;
    apply(command, [&] { scheduler_.setInterval(milliseconds); });
}

void TSession::tick(TTimeOfDay now)
{
    TCommand command = commandOf(TCommand::Kind::tick);
    command.ticks = 1;
    command.time = now;
    apply(command, [&] { scheduler_.tick(now); });
}

void TSession::step(TTimeOfDay now)
{
    TCommand command = commandOf(TCommand::Kind::step);
    command.ticks = 1;
    command.time = now;
    apply(command, [&] { scheduler_.tick(now); });
}

void TSession::stopForReturn()
{
    scheduler_.stop();
    for (TSessionObserver* observer : observers_) {
        try {
            observer->stoppedForReturn(*this);
        } catch (...) {
        }
    }
}

bool TSession::restoreScheduler(const TScheduler& saved, int logRows, std::size_t logNames, TTaskCopies& copies)
{
    if (scheduler_.log().rowCount() < logRows || scheduler_.log().nameCount() < logNames)
        return false;
    scheduler_.log().cutBack(logRows, logNames);
    scheduler_.copyRunFrom(saved, copies);
    return true;
}
