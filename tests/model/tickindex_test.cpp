#include "tickindex.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// The rows each tick wrote, as a list of counts, and the index of them
// against the plain answer: a first row per tick.
struct TTicks : test_support::TNamedCase {
    std::vector<int> rowsPerTick;
};

class TickIndex : public testing::TestWithParam<TTicks> { };

TEST_P(TickIndex, AnswersAsAFirstRowPerTickWould)
{
    TTickIndex index;
    std::vector<int> firstRows;
    int nextRow = 1;
    for (const int rows : GetParam().rowsPerTick) {
        index.reserveNext();
        index.append(nextRow, rows);
        firstRows.push_back(nextRow);
        nextRow += rows;
    }
    ASSERT_EQ(index.ticks(), static_cast<int>(firstRows.size()));
    const auto& counts = GetParam().rowsPerTick;
    std::size_t runs = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
        runs += i == 0 || counts[i] != counts[i - 1];
    EXPECT_EQ(index.runs(), runs);
    for (int tick = 1; tick <= index.ticks(); ++tick) {
        EXPECT_EQ(index.firstRowOfTick(tick), firstRows[static_cast<std::size_t>(tick - 1)]) << tick;
        EXPECT_EQ(index.rowsOfTick(tick), GetParam().rowsPerTick[static_cast<std::size_t>(tick - 1)]) << tick;
    }
    for (int row = 0; row < nextRow + 2; ++row) {
        const auto after = std::upper_bound(firstRows.begin(), firstRows.end(), row);
        EXPECT_EQ(index.tickOfRow(row), row <= 0 ? 0 : static_cast<int>(after - firstRows.begin())) << row;
    }
}

std::vector<int> randomCounts()
{
    std::mt19937 random(7);
    std::vector<int> counts;
    int current = 3;
    for (int tick = 0; tick < 500; ++tick) {
        if (random() % 10 == 0)
            current = static_cast<int>(random() % 5);
        counts.push_back(current);
    }
    return counts;
}

const TTicks cases[] = {
    {{"None"}, {}},
    {{"OneTick"}, {4}},
    {{"OneTaskATick"}, std::vector<int>(50, 1)},
    {{"TheListGrowsAndShrinks"}, {2, 2, 3, 3, 3, 1, 1, 2}},
    {{"TicksWithAnEmptyList"}, {0, 0, 2, 2, 0, 1, 0, 0}},
    {{"RandomRuns"}, randomCounts()},
};

INSTANTIATE_TEST_SUITE_P(Runs, TickIndex, testing::ValuesIn(cases), test_support::TCaseName());

TEST(TickIndexBounds, ATickOutsideTheRunIsAnError)
{
    TTickIndex index;
    EXPECT_THROW(index.firstRowOfTick(1), std::out_of_range);
    index.reserveNext();
    index.append(1, 2);
    EXPECT_THROW(index.firstRowOfTick(0), std::out_of_range);
    EXPECT_THROW(index.rowsOfTick(2), std::out_of_range);
    EXPECT_EQ(index.firstRowOfTick(1), 1);
    EXPECT_THROW(index.truncate(2), std::out_of_range);
    index.truncate(0);
    EXPECT_THROW(index.firstRowOfTick(1), std::out_of_range);
}

// A run of the same tasks keeps one entry however long it is.
TEST(TickIndexSize, ARunOfEqualTicksIsOneEntry)
{
    TTickIndex index;
    for (int tick = 0; tick < 100000; ++tick) {
        index.reserveNext();
        index.append(1 + tick * 3, 3);
    }
    EXPECT_EQ(index.runs(), 1u);
    EXPECT_EQ(index.firstRowOfTick(100000), 1 + 99999 * 3);
    EXPECT_EQ(index.tickOfRow(1 + 99999 * 3 + 2), 100000);
}

// Cut back at every tick of runs of 2, 0 and 5 rows a tick, the index
// answers as one that was given only those ticks, and goes on from there.
TEST(TickIndexTruncate, AnswersAsTheIndexOfTheTicksKept)
{
    const std::vector<int> rows {2, 2, 2, 0, 0, 5, 5, 2, 2};
    for (int kept = 0; kept <= static_cast<int>(rows.size()); ++kept) {
        TTickIndex cut;
        TTickIndex plain;
        int firstRow = 1;
        for (int tick = 0; tick < static_cast<int>(rows.size()); ++tick) {
            cut.reserveNext();
            cut.append(firstRow, rows[static_cast<std::size_t>(tick)]);
            if (tick < kept) {
                plain.reserveNext();
                plain.append(firstRow, rows[static_cast<std::size_t>(tick)]);
            }
            firstRow += rows[static_cast<std::size_t>(tick)];
        }
        cut.truncate(kept);
        for (TTickIndex* index : {&cut, &plain}) {
            index->reserveNext();
            index->append(40, 3);
        }
        ASSERT_EQ(cut.ticks(), plain.ticks()) << kept;
        EXPECT_EQ(cut.runs(), plain.runs()) << kept;
        for (int tick = 1; tick <= plain.ticks(); ++tick) {
            EXPECT_EQ(cut.firstRowOfTick(tick), plain.firstRowOfTick(tick)) << kept << " " << tick;
            EXPECT_EQ(cut.rowsOfTick(tick), plain.rowsOfTick(tick)) << kept << " " << tick;
        }
        for (int row = 0; row < 45; ++row)
            EXPECT_EQ(cut.tickOfRow(row), plain.tickOfRow(row)) << kept << " " << row;
    }
}

} // namespace
