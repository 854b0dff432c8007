/*
 * Tests when the ticker arms its system timer, how it treats extreme intervals and what happens if
 * the timer is refused. A ticker is controlled through sync(enabled, interval), and armed() tells
 * whether a tick is pending. After a tick the receiver calls sync() again to get the next one.
 */
#include "thrown.h"
#include "ticker.h"

#include <QSignalSpy>
#include <QTest>

#include <climits>

namespace {
// A ticker whose system timer can be refused, as when the system is out of timers.
class TRefusedTicker : public TTicker {
protected:
    bool armTimer(int) override { return false; }
};
} // namespace

class TTickerTest : public QObject {
    Q_OBJECT
private slots:
    void armedExactlyWhenTicksCanCome_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<uint>("interval");
        QTest::addColumn<bool>("armed");
        QTest::newRow("disabled") << false << 1000u << false;
        QTest::newRow("enabled") << true << 1000u << true;
        // The ticker still reports itself enabled with interval 0; just the timer stays unarmed.
        QTest::newRow("interval 0 gives no ticks") << true << 0u << false;
    }
    void armedExactlyWhenTicksCanCome()
    {
        QFETCH(bool, enabled);
        QFETCH(uint, interval);
        QFETCH(bool, armed);
        TTicker ticker;
        ticker.sync(enabled, interval);
        QCOMPARE(ticker.armed(), armed);
        QCOMPARE(ticker.enabled(), enabled);
        QCOMPARE(ticker.interval(), interval);
    }

    void periodsBeyondWhatATimerTakesStillWait()
    {
        TTicker ticker;
        // 0xFFFFFFFB is 4294967291, above INT_MAX at 2147483647; converted to int it would be -5.
        // The delay must be capped instead, so that the ticker waits.
        ticker.sync(true, 0xFFFFFFFBu);
        QVERIFY(ticker.armed());
        QCOMPARE(ticker.armedDelay(), INT_MAX);
    }

    void ticksArriveAndTheReceiverRearms()
    {
        TTicker ticker;
        int ticks = 0;
        // The signal carries the number of ticks due, which may exceed one, so the counts are
        // summed. Calling sync() from inside the handler must work, since that is how the next
        // tick is requested.
        connect(&ticker, &TTicker::timeout, this, [&](int due) {
            ticks += due;
            ticker.sync(true, 5);
        });
        ticker.sync(true, 5);
        // Runs the event loop until three ticks have come, or fails after five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 5000);
        ticker.sync(false, 5);
        QVERIFY(!ticker.armed());
    }

    void refusedTimerIsReported()
    {
        TRefusedTicker ticker;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ticker.sync(true, 1000));
        // The first check fixes the exception's type, this one its text. If nothing is thrown, the
        // fallback text makes the comparison fail readably.
        const auto message = test_support::messageThrown<std::runtime_error>([&] { ticker.sync(true, 2000); });
        QCOMPARE(
            QString::fromStdString(message.value_or("nothing thrown")), QStringLiteral("Not enough timers available"));
    }
};

QTEST_MAIN(TTickerTest)
#include "ticker_test.moc"
