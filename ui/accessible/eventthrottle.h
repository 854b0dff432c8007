#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// Lets an event through at most once per gap: an event offered sooner is
// held, a newer one standing in for it, and is let through when the gap has
// passed. A screen reader presents a few events a second; more fill its
// queue until it presents nothing at all. The clock is the caller's, so
// that the rule can be checked without waiting.
class TEventThrottle {
public:
    using Clock = std::function<std::chrono::milliseconds()>;

    // A monotonic clock (std::chrono::steady_clock).
    static Clock steadyClock();

    TEventThrottle(std::chrono::milliseconds gap, Clock clock);

    // Records an event; true when it may be sent now, false when it is held.
    bool offer();
    // True once when a held event's turn has come; it is then no longer held.
    bool takeDue();
    bool holding() const { return holding_; }
    // Time until the held event's turn (zero when due); meaningless when none is held.
    std::chrono::milliseconds untilDue() const;
    // Forgets a held event.
    void drop() { holding_ = false; }

private:
    bool gapPassed(std::chrono::milliseconds now) const;

    std::chrono::milliseconds gap_;
    Clock clock_;
    std::chrono::milliseconds lastSent_ {};
    bool sentOnce_ = false;
    bool holding_ = false;
};

// A throttle that sends by itself: request() calls `send` now, or when the
// gap has passed, once however many requests came between. `send` reads
// the newest state when it is called, so the newest always wins.
class TThrottledSender : public QObject {
    Q_OBJECT
public:
    TThrottledSender(std::chrono::milliseconds gap, std::function<void()> send,
        TEventThrottle::Clock clock = TEventThrottle::steadyClock(), QObject* parent = nullptr);

    void request();
    // Forgets a request that is waiting for its turn.
    void cancel();
    bool waiting() const { return throttle_.holding(); }
    // Sends a waiting request whose turn has come; the timer calls it.
    void sendIfDue();

private:
    TEventThrottle throttle_;
    std::function<void()> send_;
    QTimer timer_;
};
