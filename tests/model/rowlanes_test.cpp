#include "rowlanes.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace {

using TLanes = std::vector<std::uint32_t>;

// The lanes each tick logged, and the lanes against the plain answer: a
// lane per row, from row 1.
struct TListsCase : test_support::TNamedCase {
    std::vector<TLanes> ticks;
    int lists; // distinct lists the lanes keep; -1: any number
};

void appendTick(TRowLanes& lanes, std::vector<int>& plain, const TLanes& tick)
{
    const int firstRow = 1 + static_cast<int>(plain.size());
    lanes.append(firstRow, tick);
    plain.insert(plain.end(), tick.begin(), tick.end());
}

void expectLanes(const TRowLanes& lanes, const std::vector<int>& plain)
{
    ASSERT_EQ(lanes.rowCount(), 1 + static_cast<int>(plain.size()));
    for (std::size_t row = 1; row <= plain.size(); ++row)
        ASSERT_EQ(lanes.laneOfRow(static_cast<int>(row)), plain[row - 1]) << row;
    EXPECT_THROW(lanes.laneOfRow(0), std::out_of_range);
    EXPECT_THROW(lanes.laneOfRow(1 + static_cast<int>(plain.size())), std::out_of_range);
}

class RowLanes : public testing::TestWithParam<TListsCase> { };

TEST_P(RowLanes, AnswerAsALanePerRowWould)
{
    TRowLanes lanes;
    std::vector<int> plain;
    for (const TLanes& tick : GetParam().ticks)
        appendTick(lanes, plain, tick);
    expectLanes(lanes, plain);
    if (GetParam().lists >= 0) {
        EXPECT_EQ(static_cast<int>(lanes.lists()), GetParam().lists);
    }
}

std::vector<TLanes> randomTicks()
{
    std::mt19937 random(11);
    std::vector<TLanes> ticks;
    TLanes listed {0, 1, 2};
    std::uint32_t next = 3;
    for (int tick = 0; tick < 400; ++tick) {
        const auto change = random() % 8;
        if (change == 0)
            listed.push_back(next++);
        else if (change == 1 && !listed.empty())
            listed.erase(listed.begin() + static_cast<std::ptrdiff_t>(random() % listed.size()));
        ticks.push_back(listed);
    }
    return ticks;
}

const TListsCase cases[] = {
    {{"OneList"}, std::vector<TLanes>(100, TLanes {0, 1, 2}), 1},
    {{"OneTaskATick"}, std::vector<TLanes>(50, TLanes {4}), 1},
    {{"AListThatGrewAtItsEndSharesTheLanesBefore"}, {{0}, {0}, {0, 1}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2, 3}}, 1},
    {{"ARemovalStartsAList"}, {{0, 1, 2}, {0, 1, 2}, {0, 2}, {0, 2}, {0, 2, 3}}, 2},
    {{"AnotherTaskInTheSamePlaces"}, {{0, 1}, {0, 2}, {0, 1}}, 3},
    {{"RandomAddsAndRemovals"}, randomTicks(), -1},
};

INSTANTIATE_TEST_SUITE_P(Ticks, RowLanes, testing::ValuesIn(cases), test_support::TCaseName());

TEST(RowLanesSize, TicksOfTheSameListKeepOneSpan)
{
    TRowLanes lanes;
    lanes.append(1, {0, 1, 2});
    for (int tick = 1; tick < 100000; ++tick)
        lanes.appendSame(1 + tick * 3);
    EXPECT_EQ(lanes.spans(), 1u);
    EXPECT_EQ(lanes.laneOfRow(1 + 99999 * 3 + 2), 2);
}

struct TTruncateCase : test_support::TNamedCase {
    std::vector<TLanes> before;
    int ticksKept;
    std::vector<TLanes> after;
};

class RowLanesTruncated : public testing::TestWithParam<TTruncateCase> { };

// Put back to a tick and run on differently, the lanes answer as if the
// dropped ticks had never been.
TEST_P(RowLanesTruncated, AnswerAsIfTheDroppedTicksHadNeverBeen)
{
    TRowLanes lanes;
    std::vector<int> plain;
    std::size_t rowsKept = 0;
    for (std::size_t tick = 0; tick < GetParam().before.size(); ++tick) {
        appendTick(lanes, plain, GetParam().before[tick]);
        if (static_cast<int>(tick) + 1 == GetParam().ticksKept)
            rowsKept = plain.size();
    }
    lanes.truncate(1 + static_cast<int>(rowsKept));
    plain.resize(rowsKept);
    expectLanes(lanes, plain);
    for (const TLanes& tick : GetParam().after)
        appendTick(lanes, plain, tick);
    expectLanes(lanes, plain);
}

const TTruncateCase truncateCases[] = {
    {{"InsideARunOfTheSameList"}, {{0, 1}, {0, 1}, {0, 1}}, 1, {{0, 1}, {1}}},
    {{"BackBeforeTheListGrew"}, {{0}, {0, 1}, {0, 1, 2}}, 1, {{0, 3}, {0, 3}}},
    {{"BackBeforeARemoval"}, {{0, 1, 2}, {0, 2}, {0, 2}}, 1, {{0, 1, 2}, {0, 1, 2, 3}}},
    {{"BackToTheStart"}, {{0, 1}, {2}}, 0, {{5, 6}}},
};

INSTANTIATE_TEST_SUITE_P(Ticks, RowLanesTruncated, testing::ValuesIn(truncateCases), test_support::TCaseName());

} // namespace
