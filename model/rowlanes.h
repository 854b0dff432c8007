#pragma once

#include <cstdint>
#include <vector>

// Which task record (lane) each log row records. A tick logs the listed
// tasks in list order, and the list changes only when a task is added or
// leaves, so the lanes are kept once per list the ticks logged, not once per
// row: ticks of the same list one after another share one span, and a list
// that only grew at its end shares the lanes of the one before it.
class TRowLanes {
public:
    // The log's row count these lanes reach: one past the last row recorded.
    int rowCount() const { return endRow_; }
    // How many distinct lists of lanes are kept, and how many spans of ticks.
    std::size_t lists() const { return lists_.size(); }
    std::size_t spans() const { return spans_.size(); }

    // The next tick wrote one row per entry of `lanes` from `firstRow`, in
    // list order. Records all of it or, when memory runs out, nothing.
    void append(int firstRow, const std::vector<std::uint32_t>& lanes);
    // The next tick wrote rows from `firstRow` for the same lanes as the
    // last tick that wrote any. Records all of it or nothing.
    void appendSame(int firstRow);

    // The lane of row `row` (1 or more); std::out_of_range for a row not recorded.
    int laneOfRow(int row) const;

    // Forgets every row from `rowCount` on (a log's row count, header row
    // included), as when the log is put back to that length.
    void truncate(int rowCount);

private:
    struct TSpan {
        std::int32_t firstRow;
        std::int32_t rowsPerTick;
        std::uint32_t list;
    };

    bool extendsLast(const std::vector<std::uint32_t>& lanes) const;
    bool sameAsLast(const std::vector<std::uint32_t>& lanes) const;
    void pushSpan(int firstRow, int rowsPerTick, std::uint32_t list);

    std::vector<std::vector<std::uint32_t>> lists_;
    std::vector<TSpan> spans_;
    int endRow_ = 1;
};
