#pragma once

#include "tickpacer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>

// The window's tick source. A single-shot timer is re-armed after every
// timeout for the moment the next tick is due, measured on a monotonic
// clock, and each timeout reports every tick that came due since the last
// one. A plain periodic timer loses ticks at 1 ms and cannot take periods
// beyond 2^31 - 1 ms.
class TTicker : public QObject {
    Q_OBJECT
public:
    explicit TTicker(QObject* parent = nullptr);

    // Enabling or a different interval restarts the period; then re-arms.
    // Throws when the system refuses a timer.
    void sync(bool enabled, std::uint32_t intervalMs);

    bool enabled() const { return pacer_.enabled(); }
    std::uint32_t interval() const { return pacer_.interval(); }
    bool armed() const { return timer_.isActive(); }
    int armedDelay() const { return timer_.isActive() ? timer_.interval() : -1; }

signals:
    // The ticks due now (possibly none, after a long period's partial
    // wait). The receiver performs them and calls sync() again, which
    // re-arms the timer.
    void timeout(int dueTicks);

protected:
    // Starts the system timer; false when it could not be started.
    virtual bool armTimer(int delayMs);

private:
    void rearm();
    void onTimeout();

    TTickPacer pacer_;
    QElapsedTimer clock_;
    QTimer timer_;
};
