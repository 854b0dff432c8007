#include "logtsvstream.h"

#include "replayrun.h"

#include <algorithm>
#include <stdexcept>

TLogTsvStream::TLogTsvStream(const TReplay& replay, std::ostream& out)
    : log_(replay.scheduler().log()), tickOfReplayRow_(tickOfRowIn(replay)),
      lines_(log_,
          TLogTsvLines::TKnown {[this] { return rowsKnown_; },
              [this](std::uint32_t nameId) -> const std::string& { return names_.at(nameId); },
              [this](int row) { return tickOfRow(row); }}),
      block_(out)
{
    try {
        thread_.start([this] { makeText(true); });
        threaded_ = true;
    } catch (const std::exception&) {
        // No thread to be had: the text is made as the rows are handed over.
    }
}

void TLogTsvStream::handOver(int least) noexcept
{
    const int rows = log_.rowCount();
    if (rows - rowsHanded_ < std::max(least, 1) && rows >= rowsHanded_)
        return;
    try {
        if (rows < rowsHanded_)
            throw std::logic_error("the log lost rows already written out");
        {
            const std::lock_guard lock(mutex_);
            if (failure_ || abandoned_)
                return;
            addTo(waiting_, rows);
        }
        if (threaded_)
            changed_.notify_one();
        else
            makeText(false);
    } catch (...) {
        keepFailure(std::current_exception());
    }
}

void TLogTsvStream::addTo(THandOver& handOver, int rows)
{
    for (; namesHanded_ < log_.nameCount(); ++namesHanded_)
        handOver.names.push_back(log_.nameAt(namesHanded_));
    for (int row = rowsHanded_; row < rows;) {
        const TLogTsvLines::TTickOfRow tick = tickOfReplayRow_(row);
        if (handOver.ticks.empty() || !handOver.ticks.back().takes(row, tick))
            handOver.ticks.push_back({row, tick.tick, std::max(tick.endRow - row, 1), row});
        row = std::max(tick.endRow, row + 1);
        handOver.ticks.back().endRow = row;
    }
    handOver.rows = rows;
    rowsHanded_ = rows;
}

bool TLogTsvStream::TTickRun::takes(int row, TLogTsvLines::TTickOfRow tick) const
{
    return row == endRow && tick.endRow - row == rowsPerTick && tick.tick == firstTick + (row - firstRow) / rowsPerTick;
}

TLogTsvLines::TTickOfRow TLogTsvStream::TTickRun::tickOf(int row) const
{
    const int ticks = (row - firstRow) / rowsPerTick;
    return {firstTick + ticks, firstRow + (ticks + 1) * rowsPerTick};
}

void TLogTsvStream::finish()
{
    if (abandoned_)
        throw std::logic_error("the log's text was abandoned before its end");
    handOver(1);
    if (threaded_) {
        {
            const std::lock_guard lock(mutex_);
            finishing_ = true;
        }
        changed_.notify_one();
        thread_.join();
        threaded_ = false;
    } else {
        makeText(false); // the header, when no row came
    }
    if (failure_)
        std::rethrow_exception(failure_);
    block_.flush();
}

void TLogTsvStream::abandon() noexcept
{
    {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    if (!threaded_)
        return;
    changed_.notify_one();
    thread_.join();
    threaded_ = false;
}

void TLogTsvStream::makeText(bool waits) noexcept
{
    try {
        while (takeHandOver(waits))
            writeKnownRows();
    } catch (...) {
        keepFailure(std::current_exception());
    }
}

bool TLogTsvStream::takeHandOver(bool waits)
{
    std::unique_lock lock(mutex_);
    if (waits) {
        changed_.wait(
            lock, [this] { return abandoned_ || finishing_ || waiting_.rows > rowsKnown_ || written_ < rowsKnown_; });
    }
    if (abandoned_ || failure_)
        return false;
    if (waiting_.rows > rowsKnown_)
        take(waiting_);
    return written_ < rowsKnown_;
}

void TLogTsvStream::take(THandOver& handOver)
{
    names_.insert(
        names_.end(), std::make_move_iterator(handOver.names.begin()), std::make_move_iterator(handOver.names.end()));
    ticks_.insert(ticks_.end(), handOver.ticks.begin(), handOver.ticks.end());
    rowsKnown_ = handOver.rows;
    handOver.names.clear();
    handOver.ticks.clear();
}

void TLogTsvStream::writeKnownRows()
{
    while (written_ < rowsKnown_) {
        const int to = std::min(rowsKnown_, written_ + rowsAtOnce);
        lines_.appendRows(block_.text(), written_, to);
        written_ = to;
        block_.pieceDone();
    }
}

TLogTsvLines::TTickOfRow TLogTsvStream::tickOfRow(int row)
{
    while (!ticks_.empty() && ticks_.front().endRow <= row)
        ticks_.pop_front();
    if (ticks_.empty() || ticks_.front().firstRow > row)
        throw std::logic_error("a log row made before its tick was handed over");
    return ticks_.front().tickOf(row);
}

void TLogTsvStream::keepFailure(std::exception_ptr failure) noexcept
{
    const std::lock_guard lock(mutex_);
    if (!failure_)
        failure_ = failure;
}
