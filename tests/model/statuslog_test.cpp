#include "modelerror.h"
#include "statuslog.h"

#include "gtestsupport.h"
#include "logfill.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

namespace {

std::vector<std::string> rowOf(const TStatusLog& log, int row)
{
    return {log.cell(0, row), log.cell(1, row), log.cell(2, row), log.cell(3, row)};
}

using Row = std::vector<std::string>;

TEST(StatusLog, StartsWithOneEmptyRowThatTakesTheHeader)
{
    TStatusLog log;
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(rowOf(log, 0), (Row {"", "", "", ""}));

    const char* header[] = {"Имя", "Приоритет", "Статус", "Время"};
    for (int column = 0; column < 4; ++column)
        log.setCell(column, 0, header[column]);

    EXPECT_EQ(rowOf(log, 0), (Row {"Имя", "Приоритет", "Статус", "Время"}));
}

TEST(StatusLog, WritesOneRowPerListedTaskInListOrderAtOneTime)
{
    TStatusLog log;
    TTaskList list;
    auto a = makeTask("A", 3, 10);
    auto b = makeTask("B", 2, 20);
    auto c = makeTask("C", 1, -7);
    c->blocked = true;
    list.add("A", a);
    list.add("B", b);
    list.add("C", c);

    log.writeToTable(list, b.get(), {14, 3, 7});

    ASSERT_EQ(log.rowCount(), 4);
    EXPECT_EQ(rowOf(log, 1), (Row {"A", "10", "Готов", "14:03:07"}));
    EXPECT_EQ(rowOf(log, 2), (Row {"B", "20", "Выполняется", "14:03:07"}));
    EXPECT_EQ(rowOf(log, 3), (Row {"C", "-7", "Ожидает", "14:03:07"}));
}

TEST(StatusLog, EmptyListAppendsNothing)
{
    TStatusLog log;
    log.writeToTable(TTaskList {}, nullptr, {1, 2, 3});
    EXPECT_EQ(log.rowCount(), 1);
}

TEST(StatusLog, RowsKeepTheNameAndPriorityTheTaskHadWhenTheyWereWritten)
{
    TStatusLog log;
    TTaskList list;
    auto a = makeTask("A", 3, 10);
    list.add("A", a);
    log.writeToTable(list, nullptr, {});
    TTaskList::rename(*a, "B");
    a->priority = 11;
    log.writeToTable(list, nullptr, {});
    TTaskList::rename(*a, "A");
    log.writeToTable(list, nullptr, {});

    EXPECT_EQ(rowOf(log, 1)[0], "A");
    EXPECT_EQ(rowOf(log, 1)[1], "10");
    EXPECT_EQ(rowOf(log, 2)[0], "B");
    EXPECT_EQ(rowOf(log, 2)[1], "11");
    EXPECT_EQ(rowOf(log, 3)[0], "A");
}

struct RenameCase : test_support::TNamedCase {
    std::string before;
    std::string after;
};

class RenameOfSameLength : public testing::TestWithParam<RenameCase> { };

// A rename that keeps the length changes bytes in place; rows written
// after it must show the new name, rows before it the old one.
TEST_P(RenameOfSameLength, IsLoggedFromTheNextRowOn)
{
    TStatusLog log;
    TTaskList list;
    auto task = makeTask(GetParam().before, 1, 1);
    list.add("line", task);
    log.writeToTable(list, nullptr, {});
    TTaskList::rename(*task, GetParam().after);
    log.writeToTable(list, nullptr, {});
    EXPECT_EQ(log.cell(0, 1), GetParam().before);
    EXPECT_EQ(log.cell(0, 2), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RenameOfSameLength,
    testing::Values(RenameCase {"one byte", "a", "b"}, RenameCase {"last byte of a word", "abcdefgh", "abcdefgX"},
        RenameCase {"tail after a word", "abcdefghi", "abcdefghX"},
        RenameCase {"end of the kept copy", std::string(24, 'a'), std::string(23, 'a') + "b"},
        RenameCase {"past the kept copy", std::string(25, 'a'), std::string(24, 'a') + "b"},
        RenameCase {"cyrillic", "Задача один", "Задача одиН"}, RenameCase {"empty to empty", "", ""}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(StatusLog, ANewTaskAtAFreedAddressIsLoggedWithItsOwnName)
{
    TStatusLog log;
    for (int i = 0; i < 50; ++i) {
        TTaskList list;
        list.add("x", makeTask("name" + std::to_string(i), 1, 1));
        log.writeToTable(list, nullptr, {});
        ASSERT_EQ(log.cell(0, log.rowCount() - 1), "name" + std::to_string(i));
    }
}

// Ticks of the same list read no names; a change of the list or of a name
// between them must still show from the next row on, across a chunk's edge.
TEST(StatusLog, TicksOfTheSameListAcrossAChunkEdgeKeepEachRowsNameAndTime)
{
    TStatusLog log;
    TTaskList list;
    auto a = makeTask("A", 1, 1);
    list.add("A", a);
    list.add("B", makeTask("B", 1, 2));
    list.add("C", makeTask("C", 1, 3));
    std::uint32_t second = 0;
    while (log.rowCount() < 65536 + 3)
        log.writeToTable(list, a.get(), TTimeOfDay::fromSecondsOfDay(second++ % 86400));
    TTaskList::rename(*a, "A2");
    log.writeToTable(list, a.get(), TTimeOfDay::fromSecondsOfDay(0));
    list.removeAt(1);
    log.writeToTable(list, nullptr, TTimeOfDay::fromSecondsOfDay(1));

    const int tail = log.rowCount() - 5;
    EXPECT_EQ(rowOf(log, tail - 3),
        (Row {"A", "1", "Выполняется", formatTime(TTimeOfDay::fromSecondsOfDay((second - 1) % 86400), ":")}));
    EXPECT_EQ(rowOf(log, tail - 1), (Row {"C", "3", "Готов", rowOf(log, tail - 3)[3]}));
    EXPECT_EQ(rowOf(log, tail), (Row {"A2", "1", "Выполняется", "00:00:00"}));
    EXPECT_EQ(rowOf(log, tail + 1)[0], "B");
    EXPECT_EQ(rowOf(log, tail + 3), (Row {"A2", "1", "Готов", "00:00:01"}));
    EXPECT_EQ(rowOf(log, tail + 4), (Row {"C", "3", "Готов", "00:00:01"}));
    for (int row = 1; row < tail; row += 3)
        ASSERT_EQ(log.cell(0, row) + log.cell(0, row + 1) + log.cell(0, row + 2), "ABC") << row;
}

TEST(StatusLog, PutBackToAnEarlierLengthWritesOnFromThere)
{
    TStatusLog log;
    TTaskList list;
    list.add("A", makeTask("A", 1, 1));
    list.add("B", makeTask("B", 1, 2));
    log.writeToTable(list, nullptr, {1, 0, 0});
    log.writeToTable(list, nullptr, {2, 0, 0});
    log.truncate(3);
    ASSERT_EQ(log.rowCount(), 3);
    EXPECT_THROW((void)log.cell(0, 3), TModelError);
    list.removeAt(0);
    log.writeToTable(list, list.taskAt(0).get(), {3, 0, 0});

    ASSERT_EQ(log.rowCount(), 4);
    EXPECT_EQ(rowOf(log, 2), (Row {"B", "2", "Готов", "01:00:00"}));
    EXPECT_EQ(rowOf(log, 3), (Row {"B", "2", "Выполняется", "03:00:00"}));
    EXPECT_THROW(log.truncate(5), TModelError);
    EXPECT_THROW(log.truncate(0), TModelError);
    log.truncate(1);
    EXPECT_EQ(log.rowCount(), 1);
}

struct StatusCase : test_support::TNamedCase {
    bool blocked;
    bool current;
    const char* word;
};

class StatusWord : public testing::TestWithParam<StatusCase> { };

TEST_P(StatusWord, CurrentComesBeforeBlocked)
{
    TTask task("T", 1, 1);
    TTask other("O", 1, 1);
    task.blocked = GetParam().blocked;
    EXPECT_STREQ(statusWord(statusOf(task, GetParam().current ? &task : &other)), GetParam().word);
}

INSTANTIATE_TEST_SUITE_P(Precedence, StatusWord,
    testing::Values(StatusCase {"BlockedAndCurrent", true, true, "Выполняется"},
        StatusCase {"Current", false, true, "Выполняется"}, StatusCase {"Blocked", true, false, "Ожидает"},
        StatusCase {"Neither", false, false, "Готов"}),
    test_support::TCaseName());

TEST(StatusWord, NoCurrentTaskMeansNoRunningRow)
{
    TTask task("T", 1, 1);
    EXPECT_EQ(statusOf(task, nullptr), TTaskStatus::ready);
}

struct TimeCase : test_support::TNamedCase {
    TTimeOfDay time;
    const char* separator;
    const char* text;
};

class TimeText : public testing::TestWithParam<TimeCase> { };

TEST_P(TimeText, IsTwoDigitsEachJoinedByTheLocaleSeparator)
{
    EXPECT_EQ(formatTime(GetParam().time, GetParam().separator), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Formats, TimeText,
    testing::Values(TimeCase {"Afternoon", {14, 3, 7}, ":", "14:03:07"},
        TimeCase {"JustAfterMidnight", {0, 5, 0}, ":", "00:05:00"},
        TimeCase {"LastSecond", {23, 59, 59}, ":", "23:59:59"}, TimeCase {"DotSeparator", {9, 5, 7}, ".", "09.05.07"},
        TimeCase {"LongSeparator", {9, 5, 7}, " h ", "09 h 05 h 07"}),
    test_support::TCaseName());

TEST(StatusLog, LogsTimeWithTheSeparatorItWasGiven)
{
    TStatusLog log(".");
    TTaskList list;
    list.add("A", makeTask("A", 1, 1));
    log.writeToTable(list, nullptr, {9, 5, 7});
    EXPECT_EQ(log.cell(3, 1), "09.05.07");
}

TEST(StatusLog, CellOutsideTheTableIsAnIndexError)
{
    TStatusLog log;
    EXPECT_THROW((void)log.cell(0, 1), TModelError);
    EXPECT_THROW((void)log.cell(4, 0), TModelError);
    EXPECT_THROW(log.setCell(0, -1, "x"), TModelError);
}

TEST(StatusLog, OnlyTheHeaderRowCanBeSet)
{
    TStatusLog log;
    TTaskList list;
    list.add("A", makeTask("A", 1, 1));
    log.writeToTable(list, nullptr, {});
    EXPECT_THROW(log.setCell(0, 1, "x"), TModelError);
    EXPECT_THROW(log.setCell(4, 0, "x"), TModelError);
    EXPECT_EQ(log.cell(0, 1), "A");
}

// The real log filled to one row short of its capacity, afresh for each
// test: a test may take the last row.
class NearlyFullLog : public testing::Test {
protected:
    void SetUp() override { test_support::fillLogTo(*log_, TStatusLog::capacity - 1); }
    std::unique_ptr<TStatusLog> log_ = std::make_unique<TStatusLog>();
};

TEST_F(NearlyFullLog, RefusesATickThatWouldNotFitWithoutWritingAnyOfIt)
{
    TTaskList two;
    two.add("A", makeTask("A", 1, 1));
    two.add("B", makeTask("B", 1, 1));

    EXPECT_THROW_MSG(
        log_->writeToTable(two, nullptr, {}), TModelError, "Журнал заполнен: 1048560 строк. Моделирование остановлено");
    EXPECT_EQ(log_->rowCount(), TStatusLog::capacity - 1);
}

TEST_F(NearlyFullLog, TakesTheLastRowThenRefusesEveryFurtherOne)
{
    TTaskList one;
    one.add("last", makeTask("last", 1, 1));
    log_->writeToTable(one, nullptr, {23, 59, 58});
    ASSERT_EQ(log_->rowCount(), TStatusLog::capacity);

    EXPECT_THROW(log_->writeToTable(one, nullptr, {}), TModelError);
    EXPECT_THROW(log_->writeTaskToTable(*one.taskAt(0), nullptr, {}), TModelError);
    EXPECT_NO_THROW(log_->writeToTable(TTaskList {}, nullptr, {}));

    EXPECT_EQ(log_->rowCount(), TStatusLog::capacity);
    EXPECT_EQ(rowOf(*log_, 1), (Row {"filler", "1", "Готов", "12:00:00"}));
    EXPECT_EQ(rowOf(*log_, 65536), (Row {"filler", "1", "Готов", "12:00:00"}));
    EXPECT_EQ(rowOf(*log_, TStatusLog::capacity - 1), (Row {"last", "1", "Готов", "23:59:58"}));
}

// Cut back to an earlier row count, the log reads and writes on as if the
// later rows (and the names only they had) had never been written.
TEST(StatusLogCutBack, GoesOnAsIfTheLaterRowsHadNeverBeenWritten)
{
    TStatusLog log;
    TTaskList list;
    list.add("a", makeTask("a", 5, 1));
    log.writeToTable(list, nullptr, {1, 0, 0});
    const int rows = log.rowCount();
    const std::size_t names = log.nameCount();
    list.taskAt(0)->name = "renamed";
    list.add("b", makeTask("b", 5, 2));
    log.writeToTable(list, nullptr, {1, 0, 1});
    ASSERT_EQ(log.nameCount(), names + 2);
    log.cutBack(rows, names);
    EXPECT_EQ(log.rowCount(), rows);
    EXPECT_EQ(log.nameCount(), names);
    EXPECT_THROW(log.cell(0, rows), std::exception);
    list.taskAt(0)->name = "a";
    log.writeToTable(list, list.taskAt(1).get(), {1, 0, 2});
    EXPECT_EQ(rowOf(log, rows), (Row {"a", "1", "Готов", "01:00:02"}));
    EXPECT_EQ(rowOf(log, rows + 1), (Row {"b", "2", "Выполняется", "01:00:02"}));
    EXPECT_EQ(log.nameCount(), names + 1);
    EXPECT_EQ(log.nameAt(names), "b");
}

} // namespace
