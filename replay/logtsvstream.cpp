#include "logtsvstream.h"

#include "replayrun.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Rows made at once between two looks at the block's size.
constexpr int rowsAtOnce = 512;

} // namespace

TLogTsvStream::TLogTsvStream(const TReplay& replay, std::ostream& out)
    : log_(replay.scheduler().log()), lines_(log_, tickOfRowIn(replay)), block_(out)
{
}

void TLogTsvStream::writeNewRows()
{
    const int rows = log_.rowCount();
    if (rows < written_)
        throw std::logic_error("the log lost rows already written out");
    while (written_ < rows) {
        const int to = std::min(rows, written_ + rowsAtOnce);
        lines_.appendRows(block_.text(), written_, to);
        written_ = to;
        block_.pieceDone();
    }
}

void TLogTsvStream::finish()
{
    writeNewRows();
    block_.flush();
}
