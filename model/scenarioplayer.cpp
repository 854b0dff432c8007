#include "scenarioplayer.h"

#include "modelerror.h"
#include "session.h"

TScenarioPlayer::TScenarioPlayer(TSession& session, Report report) : session_(session), report_(std::move(report)) { }

bool TScenarioPlayer::perform(const TCommand& command)
{
    try {
        performOrThrow(command);
    } catch (const TLogFull& full) {
        report_(command.line, full.what());
        return false;
    } catch (const TModelError& error) {
        report_(command.line, error.what());
        ++modelErrors_;
    }
    return true;
}

void TScenarioPlayer::performOrThrow(const TCommand& command)
{
    switch (command.kind) {
    case TCommand::Kind::add: add(command); break;
    case TCommand::Kind::start: session_.start(); break;
    case TCommand::Kind::stop: session_.stop(); break;
    case TCommand::Kind::pause: session_.interrupt(); break;
    case TCommand::Kind::remove: session_.removeLine(command.listLine); break;
    case TCommand::Kind::edit:
        session_.editLine(
            command.listLine, {command.newName, command.newPriority, command.newActions, command.newBlocked});
        break;
    case TCommand::Kind::interval: session_.setInterval(static_cast<std::uint32_t>(command.count)); break;
    case TCommand::Kind::tick: deliverTicks(command); break;
    case TCommand::Kind::clock: clock_.set(command.time); break;
    case TCommand::Kind::step: deliverStep(); break;
    }
}

void TScenarioPlayer::add(const TCommand& command)
{
    if (command.name.empty()) {
        report_(command.line, "пустое имя: задача не добавлена");
        return;
    }
    session_.addTask(command.name, command.actions, command.priority);
}

void TScenarioPlayer::deliverTicks(const TCommand& command)
{
    if (command.count == 0)
        return;
    const TScheduler& scheduler = session_.scheduler();
    if (!scheduler.ticking() || scheduler.interval() == 0) {
        report_(command.line,
            scheduler.ticking() ? "длительность 0: такты не доставлены"
                                : "моделирование остановлено: такты не доставлены");
        return;
    }
    for (std::int64_t i = 0; i < command.count; ++i) {
        session_.tick(clock_.now());
        ++ticks_;
        clock_.advance(scheduler.interval());
    }
}

void TScenarioPlayer::deliverStep()
{
    session_.step(clock_.now());
    ++ticks_;
    clock_.advance(session_.scheduler().interval());
}
