#include "rowlanes.h"

#include <algorithm>
#include <stdexcept>

bool TRowLanes::sameAsLast(const std::vector<std::uint32_t>& lanes) const
{
    if (spans_.empty() || static_cast<std::size_t>(spans_.back().rowsPerTick) != lanes.size())
        return false;
    const std::vector<std::uint32_t>& last = lists_[spans_.back().list];
    return std::equal(lanes.begin(), lanes.end(), last.begin());
}

// Only the newest list can grow: spans before the last one that share it
// read no further than their own ticks' rows.
bool TRowLanes::extendsLast(const std::vector<std::uint32_t>& lanes) const
{
    if (spans_.empty() || spans_.back().list + 1 != lists_.size())
        return false;
    const auto kept = static_cast<std::size_t>(spans_.back().rowsPerTick);
    const std::vector<std::uint32_t>& last = lists_.back();
    return lanes.size() > kept
        && std::equal(last.begin(), last.begin() + static_cast<std::ptrdiff_t>(kept), lanes.begin());
}

void TRowLanes::pushSpan(int firstRow, int rowsPerTick, std::uint32_t list)
{
    spans_.push_back({firstRow, rowsPerTick, list});
    endRow_ = firstRow + rowsPerTick;
}

void TRowLanes::append(int firstRow, const std::vector<std::uint32_t>& lanes)
{
    if (lanes.empty())
        return;
    if (sameAsLast(lanes)) {
        appendSame(firstRow);
        return;
    }
    if (spans_.size() == spans_.capacity())
        spans_.reserve(spans_.size() + spans_.size() / 2 + 8);
    const auto rows = static_cast<int>(lanes.size());
    if (extendsLast(lanes)) {
        std::vector<std::uint32_t> grown(lanes);
        lists_.back().swap(grown);
        pushSpan(firstRow, rows, static_cast<std::uint32_t>(lists_.size() - 1));
        return;
    }
    if (lists_.size() == lists_.capacity())
        lists_.reserve(lists_.size() + lists_.size() / 2 + 8);
    lists_.push_back(lanes);
    pushSpan(firstRow, rows, static_cast<std::uint32_t>(lists_.size() - 1));
}

void TRowLanes::appendSame(int firstRow)
{
    if (spans_.empty())
        return;
    const TSpan& span = spans_.back();
    if (firstRow == endRow_ && (firstRow - span.firstRow) % span.rowsPerTick == 0) {
        endRow_ += spans_.back().rowsPerTick;
        return;
    }
    const TSpan last = spans_.back();
    if (spans_.size() == spans_.capacity())
        spans_.reserve(spans_.size() + spans_.size() / 2 + 8);
    pushSpan(firstRow, last.rowsPerTick, last.list);
}

int TRowLanes::laneOfRow(int row) const
{
    if (spans_.empty() || row < spans_.front().firstRow || row >= endRow_)
        throw std::out_of_range("row without a lane");
    auto span = spans_.end() - 1;
    if (row < span->firstRow) {
        span = std::upper_bound(spans_.begin(), spans_.end(), row, [](int r, const TSpan& s) { return r < s.firstRow; })
            - 1;
    }
    const auto offset = static_cast<std::size_t>((row - span->firstRow) % span->rowsPerTick);
    return static_cast<int>(lists_[span->list][offset]);
}

void TRowLanes::truncate(int rowCount)
{
    if (rowCount >= endRow_)
        return;
    while (!spans_.empty() && spans_.back().firstRow >= rowCount)
        spans_.pop_back();
    if (spans_.empty()) {
        lists_.clear();
        endRow_ = 1;
        return;
    }
    lists_.resize(spans_.back().list + 1);
    endRow_ = rowCount;
}
