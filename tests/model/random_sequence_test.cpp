#include "modelchecker.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

struct SequenceCase : test_support::TNamedCase {
    std::uint32_t seed;
    int steps;
    int maxListed;
    // With a long list an edit seldom meets the running task and every task
    // is seldom blocked: those two rules are then not demanded.
    bool reachesEveryRule = true;
};

class RandomSequence : public testing::TestWithParam<SequenceCase> { };

// Thousands of random operations, checked after each. A failure names its
// seed and step, so it replays exactly.
TEST_P(RandomSequence, KeepsEveryInvariant)
{
    const SequenceCase& c = GetParam();
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    std::mt19937 random(c.seed);
    TModelChecker checker(c.maxListed);
    try {
        for (int step = 0; step < c.steps; ++step) {
            checker.step(random(), random());
            if (step % 1000 == 999)
                checker.checkAllRows();
        }
        checker.checkAllRows();
    } catch (const TModelChecker::TInvariantBroken& broken) {
        FAIL() << broken.what();
    }
    EXPECT_GT(checker.ticks(), c.steps / 10);
    // The sequence reached every rule of the tick, so each was checked.
    const TRuleCoverage& met = checker.coverage();
    EXPECT_GT(met.actions, 0);
    EXPECT_GT(met.extraTicks, 0);
    EXPECT_GT(met.gapAfterFinished, 0);
    EXPECT_GT(met.gapAfterRemoved, 0);
    EXPECT_GT(met.gapAfterInterrupted, 0);
    if (c.reachesEveryRule) {
        EXPECT_GT(met.gapAfterBlocked, 0);
        EXPECT_GT(met.allBlockedUnblocks, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSequence,
    testing::Values(SequenceCase {"few_tasks", 1, 20000, 4}, SequenceCase {"some_tasks", 2, 20000, 16},
        SequenceCase {"many_tasks", 3, 10000, 200, false}, SequenceCase {"another_seed", 20261222, 20000, 8}),
    test_support::TCaseName());

TEST(ExpectedChoice, RestatesTheRuleOnAFewLists)
{
    auto low = makeTask("low", 1, 3);
    auto high = makeTask("high", 1, 9);
    high->blocked = true;
    EXPECT_EQ(expectedChoice({low, high}), low);
    low->blocked = true;
    EXPECT_EQ(expectedChoice({low, high}), high);
    EXPECT_EQ(expectedChoice({}), nullptr);
}

} // namespace
