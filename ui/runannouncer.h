#pragma once

#include "announcer.h"
#include "tasklist.h"
#include "throttledname.h"

#include <cstdint>

class TScheduler;

// Tells a screen reader how the run goes: the start and stop of the
// simulation, each choice of a task with its reason, and the end of a
// task's run. The window calls update() after every tick and every event;
// only changes are announced. When they come faster than they can be
// spoken the newest choice wins, while the start, the first choice after
// it and every end of a run are summed up in the next message. It also keeps the whole name of the running task as the
// accessible name of `shownName`, the label that shows as much as fits.
class TRunAnnouncer {
public:
    TRunAnnouncer(QWidget* window, const TScheduler& scheduler, QWidget* shownName = nullptr,
        TEventThrottle::Clock clock = TEventThrottle::steadyClock());

    void update();
    // For a tick performed by hand: what update() would say of it,
    // returned to be said with it instead.
    QString takeNews();

    TAnnouncer& announcer() { return announcer_; }

    static QString choiceMessage(const TSelection& choice);
    static QString endMessage(const TTask& task, bool stillListed);

private:
    struct TNews {
        QString message;
        bool mustBeHeard = true;
    };
    TNews newsSinceLastUpdate();

    const TScheduler& scheduler_;
    TAnnouncer announcer_;
    TThrottledAccessibleName shownName_;
    bool ticking_;
    bool running_;
    std::uint64_t choiceCount_;
    bool emptyListAnnounced_ = false;
    bool firstChoiceSinceStart_ = false;
};
