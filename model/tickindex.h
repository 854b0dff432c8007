#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Which log rows each tick wrote, kept as runs of ticks that wrote the same
// number of rows one after another. The list's length changes only when a
// task is added or leaves, so a long run needs a few runs, not a number per
// tick: a run of one task a tick costs nothing per row here.
class TTickIndex {
public:
    int ticks() const { return ticks_; }
    // How many runs of equal ticks it holds.
    std::size_t runs() const { return runs_.size(); }

    // Makes room for the next tick in advance, so that append() cannot fail.
    void reserveNext();
    // The next tick wrote rows [firstRow, firstRow + rows).
    void append(int firstRow, int rows) noexcept;

    // The first row of `tick` (1 to ticks()); for a tick that wrote no
    // rows, the first row of the next one. Throws std::out_of_range outside.
    int firstRowOfTick(int tick) const;
    int rowsOfTick(int tick) const;
    // The tick that wrote `row`: the last tick whose first row is at most
    // `row`; 0 for row 0 and for a row before any tick.
    int tickOfRow(int row) const;

    // Forgets every tick after `ticks` (0 to ticks()).
    void truncate(int ticks);

private:
    struct TRun {
        std::int32_t firstTick;
        std::int32_t firstRow;
        std::int32_t rowsPerTick;
    };

    const TRun& runOf(int tick) const;
    int lengthOf(const TRun& run) const;

    std::vector<TRun> runs_;
    int ticks_ = 0;
};
