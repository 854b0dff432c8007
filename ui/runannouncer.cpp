#include "runannouncer.h"

#include "qtext.h"
#include "scheduler.h"

#include <utility>

namespace {

// An announcement is short: a long name is cut.
QString spokenName(const TTask& task)
{
    return tipText(toQString(task.name), 200);
}

QString reasonText(TChoiceReason reason)
{
    switch (reason) {
    case TChoiceReason::highestPriority: return QStringLiteral("наивысший приоритет");
    case TChoiceReason::tieTopmost: return QStringLiteral("ничья, верхняя строка");
    case TChoiceReason::allBlocked: return QStringLiteral("все задачи заблокированы");
    case TChoiceReason::emptyList: break;
    }
    return {};
}

} // namespace

TRunAnnouncer::TRunAnnouncer(
    QWidget* window, const TScheduler& scheduler, QWidget* shownName, TEventThrottle::Clock clock)
    : scheduler_(scheduler), announcer_(window, TAnnouncer::defaultGap, clock),
      shownName_(shownName, TAnnouncer::defaultGap, clock), ticking_(scheduler.ticking()),
      running_(scheduler.running()), choiceCount_(scheduler.choiceCount())
{
}

QString TRunAnnouncer::choiceMessage(const TSelection& choice)
{
    if (choice.reason == TChoiceReason::emptyList || !choice.task)
        return QStringLiteral("Нет задач");
    return QStringLiteral("Выполняется %1, приоритет %2: %3")
        .arg(spokenName(*choice.task))
        .arg(choice.task->priority)
        .arg(reasonText(choice.reason));
}

QString TRunAnnouncer::endMessage(const TTask& task, bool stillListed)
{
    return spokenName(task) + (stillListed ? QStringLiteral(" прервана") : QStringLiteral(" завершена"));
}

// The latest of what happened since the last update; empty when nothing did.
// Of several ticks' worth, only the latest matters: the rest is already past.
TRunAnnouncer::TNews TRunAnnouncer::newsSinceLastUpdate()
{
    const bool wasTicking = std::exchange(ticking_, scheduler_.ticking());
    const bool wasRunning = std::exchange(running_, scheduler_.running());
    const bool chose = std::exchange(choiceCount_, scheduler_.choiceCount()) != scheduler_.choiceCount();
    const TSelection& choice = scheduler_.lastChoice();
    if (wasTicking != scheduler_.ticking()) {
        emptyListAnnounced_ = false;
        firstChoiceSinceStart_ = scheduler_.ticking();
        return {scheduler_.ticking() ? QStringLiteral("Моделирование запущено")
                                     : QStringLiteral("Моделирование остановлено")};
    }
    if (chose && choice.reason == TChoiceReason::emptyList) {
        // An empty list is chosen afresh at every tick; it is news only once.
        return {std::exchange(emptyListAnnounced_, true) ? QString() : choiceMessage(choice)};
    }
    if (chose)
        emptyListAnnounced_ = false;
    if (scheduler_.running())
        return {chose ? choiceMessage(choice) : QString(), chose && std::exchange(firstChoiceSinceStart_, false)};
    if ((wasRunning || chose) && choice.task && choice.reason != TChoiceReason::emptyList)
        return {endMessage(*choice.task, scheduler_.tasks().indexOf(choice.task.get()) >= 0)};
    return {};
}

QString TRunAnnouncer::takeNews()
{
    shownName_.set(toQString(scheduler_.shownName()));
    return newsSinceLastUpdate().message;
}

void TRunAnnouncer::update()
{
    shownName_.set(toQString(scheduler_.shownName()));
    const TNews news = newsSinceLastUpdate();
    if (!news.message.isEmpty())
        announcer_.say(news.message, news.mustBeHeard);
}
