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
    case TCommand::Kind::tick: deliverTicks(command); break;
    case TCommand::Kind::clock: clock_.set(command.time); break;
    case TCommand::Kind::step: deliverStep(command); break;
    case TCommand::Kind::add:
        if (!session_.perform(command))
            report_(command.line, "пустое имя: задача не добавлена");
        break;
    default: session_.perform(command);
    }
}

void TScenarioPlayer::deliverTicks(const TCommand& command)
{
    if (command.ticks == 0)
        return;
    const TScheduler& scheduler = session_.scheduler();
    if (!scheduler.ticking() || scheduler.interval() == 0) {
        report_(command.line,
            scheduler.ticking() ? "длительность 0: такты не доставлены"
                                : "моделирование остановлено: такты не доставлены");
        return;
    }
    for (std::int64_t i = 0; i < command.ticks; ++i) {
        session_.tick(clock_.now());
        ++ticks_;
        clock_.advance(scheduler.interval());
    }
}

void TScenarioPlayer::deliverStep(const TCommand& command)
{
    TCommand step = command;
    step.time = clock_.now();
    session_.perform(step);
    ++ticks_;
    clock_.advance(session_.scheduler().interval());
}
