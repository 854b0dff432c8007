#include "ticker.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

TTicker::TTicker(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ticker"));
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    clock_.start();
    connect(&timer_, &QTimer::timeout, this, &TTicker::onTimeout);
}

void TTicker::sync(bool enabled, std::uint32_t intervalMs)
{
    pacer_.configure(enabled, intervalMs, clock_.elapsed());
    rearm();
}

void TTicker::rearm()
{
    const auto delay = pacer_.nextWake(clock_.elapsed());
    if (!delay) {
        timer_.stop();
        return;
    }
    const int delayMs = static_cast<int>(std::clamp<std::int64_t>(*delay, 0, INT_MAX));
    if (!armTimer(delayMs))
        throw std::runtime_error("Not enough timers available");
}

bool TTicker::armTimer(int delayMs)
{
    timer_.start(delayMs);
    return timer_.isActive();
}

void TTicker::onTimeout()
{
    emit timeout(pacer_.takeDueTicks(clock_.elapsed()));
}
