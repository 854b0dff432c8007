#include "choicetracker.h"

#include "choicerules.h"
#include "outputs.h"

#include <algorithm>

TChoiceTracker::TChoiceTracker(std::ostream* why) : why_(why)
{
    if (why_)
        *why_ << "Такт\tЗадача\tПричина\tСледующая за ней\tЕё приоритет\n";
}

void TChoiceTracker::applied(const TSession& session, const TCommand& command)
{
    const TScheduler& scheduler = session.scheduler();
    switch (command.kind) {
    case TCommand::Kind::start: cutPending_ = cutPending_ || running_; break;
    case TCommand::Kind::pause: cutPending_ = cutPending_ || scheduler.running(); break;
    case TCommand::Kind::tick:
    case TCommand::Kind::step:
        ++ticks_;
        if (scheduler.lastTick().chose)
            choiceMade(scheduler);
        break;
    default: break;
    }
    running_ = scheduler.running();
}

void TChoiceTracker::choiceMade(const TScheduler& scheduler)
{
    const TSelection& choice = scheduler.lastChoice();
    const bool continuesEmptyRun = !notes_.empty() && choice.reason == TChoiceReason::emptyList && !cutPending_
        && notes_.back().reason == TChoiceReason::emptyList && notes_.back().tick + notes_.back().ticks == ticks_;
    if (continuesEmptyRun)
        ++notes_.back().ticks;
    else
        notes_.push_back({ticks_, choice.reason, cutPending_});
    cutPending_ = false;
    if (!why_)
        return;
    *why_ << ticks_ << '\t';
    if (choice.reason != TChoiceReason::emptyList)
        writeTsvText(*why_, choice.task->name);
    *why_ << '\t' << ruleText(ruleOfChoice(choice.reason)) << '\t';
    if (choice.runnerUp) {
        writeTsvText(*why_, choice.runnerUp->name);
        *why_ << '\t' << choice.runnerUp->priority;
    } else
        *why_ << '\t';
    *why_ << '\n';
}

const TChoiceTracker::TNote* TChoiceTracker::noteAt(int tick) const
{
    const auto after = std::upper_bound(
        notes_.begin(), notes_.end(), tick, [](int value, const TNote& note) { return value < note.tick; });
    if (after == notes_.begin())
        return nullptr;
    const TNote& note = *(after - 1);
    return tick < note.tick + note.ticks ? &note : nullptr;
}
