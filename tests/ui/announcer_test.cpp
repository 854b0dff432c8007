// The throttle that keeps events to a screen reader few, and what the run
// announces through it, driven by a clock the test sets.
#include "announcer.h"
#include "eventthrottle.h"
#include "runannouncer.h"
#include "scheduler.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace std::chrono_literals;

class TAnnouncerTest : public QObject {
    Q_OBJECT
private:
    std::chrono::milliseconds now_ {0};
    TEventThrottle::Clock clock()
    {
        return [this] { return now_; };
    }

private slots:
    void init() { now_ = 100000ms; }

    void throttleLetsTheFirstThroughAndHoldsTheRestForTheGap()
    {
        TEventThrottle throttle(500ms, clock());
        QVERIFY(throttle.offer());
        QVERIFY(!throttle.offer());
        QVERIFY(!throttle.offer());
        QVERIFY(throttle.holding());
        now_ += 499ms;
        QCOMPARE(throttle.untilDue(), 1ms);
        QVERIFY(!throttle.takeDue());
        now_ += 1ms;
        QVERIFY(throttle.takeDue());
        QVERIFY(!throttle.holding());
        QVERIFY(!throttle.takeDue());
        // The held one just went: the next waits a whole gap again.
        QVERIFY(!throttle.offer());
        now_ += 500ms;
        QVERIFY(throttle.takeDue());
    }

    void throttleLetsAnEventThroughAtOnceAfterAQuietGap()
    {
        TEventThrottle throttle(500ms, clock());
        QVERIFY(throttle.offer());
        now_ += 2000ms;
        QVERIFY(throttle.offer());
        QVERIFY(!throttle.holding());
        throttle.offer();
        throttle.drop();
        now_ += 600ms;
        QVERIFY(!throttle.takeDue());
    }

    // A thousand requests a second for two seconds give five sends, the
    // newest state each time.
    void senderSendsTwiceASecondAtMostAndTheNewestWins()
    {
        int state = 0;
        std::vector<int> sent;
        TThrottledSender sender(
            500ms, [&] { sent.push_back(state); }, clock());
        for (int ms = 0; ms <= 2000; ++ms) {
            state = ms;
            sender.request();
            sender.sendIfDue();
            now_ += 1ms;
        }
        QCOMPARE(sent, (std::vector<int> {0, 500, 1000, 1500, 2000}));
        QVERIFY(!sender.waiting());
        sender.request();
        QVERIFY(sender.waiting());
        sender.cancel();
        now_ += 1000ms;
        sender.sendIfDue();
        QCOMPARE(sent.size(), std::size_t {5});
    }

    void senderStaysQuietWhileNothingIsRequested()
    {
        int sends = 0;
        TThrottledSender sender(
            500ms, [&] { ++sends; }, clock());
        for (int i = 0; i < 10; ++i) {
            now_ += 300ms;
            sender.sendIfDue();
        }
        QCOMPARE(sends, 0);
    }

    void announcementIsANotificationNamedAfterTheMessage()
    {
        QWidget window;
        TAnnouncer announcer(&window, 500ms, clock());
        announcer.say(QStringLiteral("Первое"));
        announcer.say(QStringLiteral("Второе"), false);
        announcer.say(QStringLiteral("Третье"));
        QCOMPARE(announcer.lastSent(), QStringLiteral("Первое"));
        QVERIFY(announcer.waiting());
        now_ += 500ms;
        announcer.sendIfDue();
        QCOMPARE(announcer.lastSent(), QStringLiteral("Третье. Пропущено сообщений: 1"));
        QCOMPARE(announcer.sentCount(), 2);
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(announcer.area()->announcement());
        QCOMPARE(shown->role(), QAccessible::Notification);
        QCOMPARE(shown->text(QAccessible::Name), announcer.lastSent());
        QVERIFY(announcer.area()->isWindow());
        QVERIFY(!window.geometry().intersects(announcer.area()->geometry()));
    }

    // What had to be heard and gave way is told after the next message sent,
    // newest first, a few by name and the rest counted; then forgotten.
    void droppedMessagesAreSummedUpInTheNextOne_data()
    {
        QTest::addColumn<QStringList>("held"); // said while the first waits; "~" marks a passing one
        QTest::addColumn<QString>("sent");
        QTest::newRow("one passing") << QStringList {QStringLiteral("~выбор")}
                                     << QStringLiteral("конец. Пропущено сообщений: 1");
        QTest::newRow("one to be heard") << QStringList {QStringLiteral("A завершена")}
                                         << QStringLiteral("конец. Перед этим: A завершена");
        QTest::newRow("mixed") << QStringList {QStringLiteral("A завершена"), QStringLiteral("~выбор"),
            QStringLiteral("B завершена")}
                               << QStringLiteral("конец. Перед этим: B завершена; A завершена. Пропущено сообщений: 1");
        QTest::newRow("more than told by name") << QStringList {QStringLiteral("1"), QStringLiteral("2"),
            QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}
                                                << QStringLiteral("конец. Перед этим: 5; 4; 3. Пропущено сообщений: 2");
    }
    void droppedMessagesAreSummedUpInTheNextOne()
    {
        QFETCH(QStringList, held);
        QFETCH(QString, sent);
        QWidget window;
        TAnnouncer announcer(&window, 500ms, clock());
        announcer.say(QStringLiteral("начало"));
        for (const QString& message : held) {
            const bool passing = message.startsWith(u'~');
            announcer.say(passing ? message.mid(1) : message, !passing);
        }
        announcer.say(QStringLiteral("конец"));
        now_ += 500ms;
        announcer.sendIfDue();
        QCOMPARE(announcer.lastSent(), sent);
        now_ += 500ms;
        announcer.say(QStringLiteral("потом"));
        QCOMPARE(announcer.lastSent(), QStringLiteral("потом"));
    }
};

// The run's announcements, each change let through by a clock that moves
// on a second before every update.
class TRunAnnouncerTest : public QObject {
    Q_OBJECT
private:
    std::chrono::milliseconds now_ {0};
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<TScheduler> scheduler_;
    std::unique_ptr<TRunAnnouncer> run_;

    void add(const char* name, int actions, int priority, bool blocked = false)
    {
        TTaskPtr task = makeTask(name, actions, static_cast<std::int16_t>(priority));
        task->blocked = blocked;
        scheduler_->tasks().add(name, task);
    }
    QString after(void (*step)(TScheduler&))
    {
        step(*scheduler_);
        now_ += 1000ms;
        run_->update();
        return run_->announcer().lastSent();
    }
    static void start(TScheduler& scheduler) { scheduler.start(); }
    static void tick(TScheduler& scheduler) { scheduler.tick({}); }
    static void stop(TScheduler& scheduler) { scheduler.stop(); }
    static void nothing(TScheduler&) { }

private slots:
    void init()
    {
        window_ = std::make_unique<QWidget>();
        scheduler_ = std::make_unique<TScheduler>();
        run_ = std::make_unique<TRunAnnouncer>(window_.get(), *scheduler_, nullptr, [this] { return now_; });
    }
    void cleanup()
    {
        run_.reset();
        scheduler_.reset();
        window_.reset();
    }

    void choiceNamesTheTaskItsPriorityAndWhy_data()
    {
        QTest::addColumn<int>("firstPriority");
        QTest::addColumn<int>("secondPriority");
        QTest::addColumn<bool>("allBlocked");
        QTest::addColumn<QString>("expected");
        QTest::newRow("highest") << 10 << 20 << false
                                 << QStringLiteral("Выполняется B, приоритет 20: наивысший приоритет");
        QTest::newRow("tie") << 20 << 20 << false
                             << QStringLiteral("Выполняется A, приоритет 20: ничья, верхняя строка");
        QTest::newRow("all blocked") << 30 << 20 << true
                                     << QStringLiteral("Выполняется A, приоритет 30: все задачи заблокированы");
    }
    void choiceNamesTheTaskItsPriorityAndWhy()
    {
        QFETCH(int, firstPriority);
        QFETCH(int, secondPriority);
        QFETCH(bool, allBlocked);
        QFETCH(QString, expected);
        add("A", 5, firstPriority, allBlocked);
        add("B", 5, secondPriority, allBlocked);
        QCOMPARE(after(start), QStringLiteral("Моделирование запущено"));
        QCOMPARE(after(tick), expected);
    }

    void runEndStopAndSilenceWhileNothingChanges()
    {
        add("A", 2, 10);
        after(start);
        QCOMPARE(after(tick), QStringLiteral("Выполняется A, приоритет 10: наивысший приоритет"));
        const int sent = run_->announcer().sentCount();
        after(tick);
        after(nothing);
        QCOMPARE(run_->announcer().sentCount(), sent);
        QCOMPARE(after(tick), QStringLiteral("A завершена"));
        QCOMPARE(after(tick), QStringLiteral("Нет задач"));
        const int silentFrom = run_->announcer().sentCount();
        after(tick);
        after(tick);
        QCOMPARE(run_->announcer().sentCount(), silentFrom);
        QCOMPARE(after(stop), QStringLiteral("Моделирование остановлено"));
    }

    void aBlockedRunIsInterruptedNotFinished()
    {
        add("A", 5, 10);
        add("B", 5, 5);
        after(start);
        after(tick);
        QCOMPARE(after([](TScheduler& scheduler) {
            scheduler.pauseCurrent();
            scheduler.tick({});
        }),
            QStringLiteral("A прервана"));
        QCOMPARE(after(tick), QStringLiteral("Выполняется B, приоритет 5: наивысший приоритет"));
    }

    void aLongNameIsCutInTheAnnouncement()
    {
        const std::string name(5000, 'x');
        scheduler_->tasks().add(name, makeTask(name, 5, 10));
        after(start);
        const QString said = after(tick);
        QVERIFY2(said.size() < 300, qPrintable(said.left(40) + QString::number(said.size())));
        QVERIFY(said.startsWith(QStringLiteral("Выполняется xxx")));
        QVERIFY(said.endsWith(QStringLiteral("…, приоритет 10: наивысший приоритет")));
    }

    // Many choices between two updates: the newest is announced.
    void ofManyTicksTheLatestChoiceIsAnnounced()
    {
        for (const char* name : {"A", "B", "C"})
            add(name, 1, 10);
        after(start);
        QCOMPARE(after([](TScheduler& scheduler) {
            for (int i = 0; i < 5; ++i)
                scheduler.tick({});
        }),
            QStringLiteral("Выполняется C, приоритет 10: наивысший приоритет"));
    }
};

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    TAnnouncerTest announcer;
    TRunAnnouncerTest run;
    return QTest::qExec(&announcer, argc, argv) | QTest::qExec(&run, argc, argv);
}

#include "announcer_test.moc"
