#include "application.h"

#include "errorreport.h"
#include "memoryreserve.h"

#include <QThread>

#include <atomic>
#include <new>

namespace {

// Set by a thread other than the window's that ran out of memory; the
// window's thread shows the box after its next event.
std::atomic<bool> reportPending {false};

void wakeTheMainThread() noexcept
{
    try {
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::User));
    } catch (const std::bad_alloc&) {
        // Its next timer or input event shows the box instead.
    }
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) { }

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        const bool handled = QApplication::notify(receiver, event);
        afterEvent();
        return handled;
    } catch (const std::bad_alloc&) {
        ranOutOfMemory();
        return false;
    }
}

void TApplication::ranOutOfMemory() noexcept
{
    if (!memory_reserve::release())
        return; // reported already, and memory has not come back since
    if (!onMainThread()) {
        reportPending = true;
        wakeTheMainThread();
        return;
    }
    TErrorReport::reportThroughTheWindow(outOfMemoryMessage);
}

void TApplication::afterEvent() noexcept
{
    if (!onMainThread())
        return;
    if (reportPending.exchange(false)) {
        TErrorReport::reportThroughTheWindow(outOfMemoryMessage);
        return;
    }
    // Not while a box is open: what it reported would be reported again.
    if (!memory_reserve::held() && !TErrorReport::reporting())
        memory_reserve::refill();
}

bool TApplication::onMainThread() const
{
    return QThread::currentThread() == thread();
}
