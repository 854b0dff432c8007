// Running out of memory inside Qt's own code, as TApplication::notify meets
// it: the event is dropped, the box says so once, the program carries on.
#include "application.h"
#include "errorreport.h"
#include "memoryreserve.h"

#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SCHEDULER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCHEDULER_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// Stands for Qt's code that runs out of memory while it handles an event.
class TFailingReceiver : public QObject {
public:
    int handled = 0;
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::bad_alloc();
        ++handled;
        return QObject::event(event);
    }
};

QEvent failingEvent()
{
    return QEvent(QEvent::User);
}

// The process's address space in use, in bytes (the first field of statm, in pages).
rlim_t addressSpaceInUse()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(0).toULongLong() * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Whether the reserve is set aside again with the address space limited to
// what is in use now and `room` bytes more; the limit is lifted again after.
bool refilledWithRoomOf(rlim_t room)
{
    rlimit before {};
    getrlimit(RLIMIT_AS, &before);
    rlimit tight = before;
    tight.rlim_cur = addressSpaceInUse() + room;
    if (setrlimit(RLIMIT_AS, &tight) != 0)
        return false;
    const bool refilled = memory_reserve::refill();
    setrlimit(RLIMIT_AS, &before);
    return refilled;
}

} // namespace

class TApplicationTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        shown_.clear();
        TErrorReport::answerWith([this](const QMessageBox& box) { shown_ << box.text(); });
        report_ = std::make_unique<TErrorReport>(nullptr);
    }
    void cleanup()
    {
        report_.reset();
        TErrorReport::answerWith({});
        memory_reserve::refill();
    }

    void anEventThatRunsOutOfMemoryIsDroppedAndReported()
    {
        TFailingReceiver receiver;
        QEvent event = failingEvent();
        QVERIFY(!QCoreApplication::sendEvent(&receiver, &event));
        QCOMPARE(shown_, QStringList {QStringLiteral("Недостаточно памяти: действие не выполнено.")});

        QEvent plain(QEvent::Type(QEvent::User + 1));
        QCoreApplication::sendEvent(&receiver, &plain);
        QCOMPARE(receiver.handled, 1);
        QVERIFY(memory_reserve::held());
    }

    // While the box is open (its events go on) further failures are not
    // reported again: the reserve is given back once.
    void failuresWhileTheBoxIsOpenAreReportedOnce()
    {
        TFailingReceiver receiver;
        int failedWhileOpen = 0;
        TErrorReport::answerWith([&](const QMessageBox& box) {
            shown_ << box.text();
            for (int i = 0; i < 3; ++i) {
                QEvent again = failingEvent();
                failedWhileOpen += QCoreApplication::sendEvent(&receiver, &again) ? 0 : 1;
            }
        });
        QEvent event = failingEvent();
        QCoreApplication::sendEvent(&receiver, &event);
        QCOMPARE(failedWhileOpen, 3);
        QCOMPARE(shown_.size(), 1);
    }

    // Until memory comes back (the reserve set aside again) nothing more is
    // reported; after it, the next failure is.
    void reportedAgainOnlyOnceMemoryHasComeBack()
    {
        TFailingReceiver receiver;
        QVERIFY(memory_reserve::release());
        QEvent event = failingEvent();
        QCoreApplication::sendEvent(&receiver, &event);
        QVERIFY(shown_.isEmpty());

        QEvent plain(QEvent::Type(QEvent::User + 1));
        QCoreApplication::sendEvent(&receiver, &plain);
        QVERIFY(memory_reserve::held());
        QEvent later = failingEvent();
        QCoreApplication::sendEvent(&receiver, &later);
        QCOMPARE(shown_.size(), 1);
    }

    // Set aside again only with as much again left free for Qt: taking the
    // last of the memory for it would leave the window painting at the
    // edge, where Qt's text code dereferences what it did not get.
    void theReserveIsSetAsideAgainOnlyWithRoomLeftBesideIt()
    {
#ifdef SCHEDULER_ADDRESS_SANITIZER
        QSKIP("the sanitizer maps memory of its own under the limit");
#endif
        const rlim_t reserve = memory_reserve::size();
        QVERIFY(memory_reserve::release());
        QVERIFY(!refilledWithRoomOf(reserve + reserve / 2));
        QVERIFY(!memory_reserve::held());
        QVERIFY(refilledWithRoomOf(3 * reserve));
        QVERIFY(memory_reserve::held());
    }

    // A thread of Qt's own cannot show a box: the window's thread shows it.
    void aFailureInAnotherThreadIsReportedByTheWindowsThread()
    {
        QThread thread;
        TFailingReceiver receiver;
        receiver.moveToThread(&thread);
        thread.start();
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QTRY_COMPARE(shown_, QStringList {QStringLiteral("Недостаточно памяти: действие не выполнено.")});
        thread.quit();
        QVERIFY(thread.wait(5000));
    }

private:
    std::unique_ptr<TErrorReport> report_;
    QStringList shown_;
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    TApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "application_test.moc"
