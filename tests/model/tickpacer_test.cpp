#include "tickpacer.h"

#include <gtest/gtest.h>

namespace {

// The pacer driven by a fake millisecond clock, waking exactly when asked.
class TickPacer : public testing::Test {
protected:
    void configure(bool enabled, std::uint32_t interval) { pacer.configure(enabled, interval, now); }

    // Advances the clock by `ms`, waking whenever the pacer asks, and
    // returns the ticks performed by then and the wakes it took.
    std::pair<long long, long long> runFor(std::int64_t ms)
    {
        long long ticks = 0;
        long long wakes = 0;
        const std::int64_t end = now + ms;
        for (auto wake = pacer.nextWake(now); wake && now + *wake <= end; wake = pacer.nextWake(now)) {
            now += std::max<std::int64_t>(*wake, 1);
            ticks += pacer.takeDueTicks(now);
            ++wakes;
        }
        now = end;
        ticks += pacer.takeDueTicks(now); // what is due at the end counts, not as a wake
        return {ticks, wakes};
    }

    TTickPacer pacer;
    std::int64_t now = 5000;
};

TEST_F(TickPacer, DisabledOrZeroIntervalNeverWakes)
{
    EXPECT_FALSE(pacer.nextWake(now));
    configure(true, 0);
    EXPECT_FALSE(pacer.nextWake(now));
    now += 100000;
    EXPECT_EQ(pacer.takeDueTicks(now), 0);
}

TEST_F(TickPacer, LongIntervalsGetOneTickPerWakeAtTheRightTime)
{
    configure(true, 1000);
    EXPECT_EQ(pacer.nextWake(now), 1000);
    EXPECT_EQ(runFor(10000), (std::pair<long long, long long> {10, 10}));

    configure(true, 17);
    const auto [ticks, wakes] = runFor(1700);
    EXPECT_EQ(ticks, 100);
    EXPECT_EQ(wakes, 100);
}

TEST_F(TickPacer, ShortIntervalsAreBatchedKeepingTheirRate)
{
    configure(true, 1);
    const auto [ticks, wakes] = runFor(10000);
    EXPECT_EQ(ticks, 10000);
    EXPECT_LE(wakes, 10000 / TTickPacer::minWakeGapMs + 1);
    EXPECT_GE(wakes, 10000 / TTickPacer::minWakeGapMs - 1);
}

TEST_F(TickPacer, ALateWakeCatchesUpWithEveryTickDueSinceThePeriodStarted)
{
    configure(true, 10);
    now += 95;
    EXPECT_EQ(pacer.takeDueTicks(now), 9);
    EXPECT_EQ(pacer.nextWake(now), 16); // due at 100, but not sooner than the gap
    now += 1;
    EXPECT_EQ(pacer.takeDueTicks(now), 0);
    now += 15;
    EXPECT_EQ(pacer.takeDueTicks(now), 2);
}

TEST_F(TickPacer, AnEarlyWakeTakesNothingAndAsksForTheRest)
{
    configure(true, 1000);
    now += 400;
    EXPECT_EQ(pacer.takeDueTicks(now), 0);
    EXPECT_EQ(pacer.nextWake(now), 600);
}

TEST_F(TickPacer, ALongStallReleasesABoundedBurstAndDropsTheRest)
{
    configure(true, 1);
    now += 60000;
    EXPECT_EQ(pacer.takeDueTicks(now), TTickPacer::maxTicksPerWake);
    now += 16;
    EXPECT_EQ(pacer.takeDueTicks(now), 16);
}

TEST_F(TickPacer, ADifferentIntervalRestartsThePeriodTheSameOneDoesNot)
{
    configure(true, 100);
    now += 90;
    configure(true, 100);
    EXPECT_EQ(pacer.nextWake(now), 10);
    configure(true, 200);
    EXPECT_EQ(pacer.nextWake(now), 200);
    now += 150;
    configure(true, 200);
    EXPECT_EQ(pacer.nextWake(now), 50);
}

TEST_F(TickPacer, EnablingRestartsThePeriodBeingEnabledDoesNot)
{
    configure(true, 100);
    now += 60;
    configure(false, 100);
    EXPECT_FALSE(pacer.nextWake(now));
    now += 10;
    configure(true, 100);
    EXPECT_EQ(pacer.nextWake(now), 100);
    now += 30;
    configure(true, 100);
    EXPECT_EQ(pacer.nextWake(now), 70);
}

TEST_F(TickPacer, IntervalsBeyondTheSignedRangeAreTheLongPeriodsTheySay)
{
    const std::uint32_t weeks = 0xFFFFFFFBu; // -5 read as unsigned
    configure(true, weeks);
    EXPECT_EQ(pacer.nextWake(now), static_cast<std::int64_t>(weeks));
    now += 3'000'000'000LL;
    EXPECT_EQ(pacer.takeDueTicks(now), 0);
    now += 1'294'967'291LL;
    EXPECT_EQ(pacer.takeDueTicks(now), 1);
}

} // namespace
