#include "eventthrottle.h"

TEventThrottle::Clock TEventThrottle::steadyClock()
{
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
}

TEventThrottle::TEventThrottle(std::chrono::milliseconds gap, Clock clock) : gap_(gap), clock_(std::move(clock)) { }

bool TEventThrottle::gapPassed(std::chrono::milliseconds now) const
{
    return !sentOnce_ || now - lastSent_ >= gap_;
}

bool TEventThrottle::offer()
{
    const std::chrono::milliseconds now = clock_();
    if (!holding_ && gapPassed(now)) {
        lastSent_ = now;
        sentOnce_ = true;
        return true;
    }
    holding_ = true;
    return false;
}

bool TEventThrottle::takeDue()
{
    const std::chrono::milliseconds now = clock_();
    if (!holding_ || !gapPassed(now))
        return false;
    holding_ = false;
    lastSent_ = now;
    sentOnce_ = true;
    return true;
}

std::chrono::milliseconds TEventThrottle::untilDue() const
{
    const std::chrono::milliseconds now = clock_();
    return gapPassed(now) ? std::chrono::milliseconds {0} : gap_ - (now - lastSent_);
}

TThrottledSender::TThrottledSender(
    std::chrono::milliseconds gap, std::function<void()> send, TEventThrottle::Clock clock, QObject* parent)
    : QObject(parent), throttle_(gap, std::move(clock)), send_(std::move(send))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TThrottledSender::sendIfDue);
}

// A request finding a held one due sends at once, without waiting for the timer.
void TThrottledSender::request()
{
    if (throttle_.takeDue()) {
        timer_.stop();
        send_();
        return;
    }
    if (throttle_.offer()) {
        send_();
        return;
    }
    if (!timer_.isActive())
        timer_.start(throttle_.untilDue());
}

void TThrottledSender::cancel()
{
    throttle_.drop();
    timer_.stop();
}

// A timer may fire a little early by the throttle's clock; it then waits
// the rest.
void TThrottledSender::sendIfDue()
{
    if (throttle_.takeDue())
        send_();
    else if (throttle_.holding())
        timer_.start(throttle_.untilDue());
}
