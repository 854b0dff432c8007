#pragma once

// At a window's first paint event, prints the wall clock (for the caller
// to subtract its own start time) and the peak memory so far, then quits.
#include <QApplication>
#include <QEvent>
#include <QObject>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

class TFirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            QMetaObject::invokeMethod(qApp, &report, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void report()
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("painted_at_unix_seconds %.6f\npeak_rss_kib %ld\n", std::chrono::duration<double>(now).count(),
            usage.ru_maxrss);
        std::fflush(stdout);
        QApplication::quit();
    }
    bool reported_ = false;
};
