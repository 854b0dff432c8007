#pragma once

#include "announcer.h"
#include "tasklist.h"
#include "throttledname.h"

#include <cstdint>

class TScheduler;

// Tells a screen reader how the run goes: the start and stop of the
// simulation, each choice of a task with its reason, and the end of a
// task's run. The window calls update() after every event; only changes
// are announced, the newest winning when they come faster than they can
// be spoken. It also keeps the whole name of the running task as the
// accessible name of `shownName`, the label that shows as much as fits.
class TRunAnnouncer {
public:
    TRunAnnouncer(QWidget* window, const TScheduler& scheduler, QWidget* shownName = nullptr,
        TEventThrottle::Clock clock = TEventThrottle::steadyClock());

    void update();

    TAnnouncer& announcer() { return announcer_; }

    static QString choiceMessage(const TSelection& choice);
    static QString endMessage(const TTask& task, bool stillListed);

private:
    QString newsSinceLastUpdate();

    const TScheduler& scheduler_;
    TAnnouncer announcer_;
    TThrottledAccessibleName shownName_;
    bool ticking_;
    bool running_;
    std::uint64_t choiceCount_;
    bool emptyListAnnounced_ = false;
};
