// Starts the program's window as main() does and reports, at its first
// paint, the wall clock (for the caller to subtract its own start time)
// and the peak memory so far; then quits.
#include "errorreport.h"
#include "formstyle.h"
#include "unit1.h"

#include <QApplication>
#include <QEvent>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {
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
} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(applicationTitle(QApplication::applicationFilePath()));
    applyClassicStyle(application);
    TForm1 form;
    TFirstPaint firstPaint;
    form.installEventFilter(&firstPaint);
    form.show();
    return application.exec();
}
