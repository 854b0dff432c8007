#pragma once

#include "outputs.h"
#include "session.h"
#include "textblock.h"

#include <ostream>
#include <string_view>

class TReplay;

// Writes the log's TSV as the ticks write its rows, instead of all of it
// after the replay: the text of a full log is then made, and its bytes are
// on their way to the disk, while the ticks still run. Written rows never
// change, so a row's line is the same whenever it is made.
class TLogTsvStream : public TSessionObserver {
public:
    TLogTsvStream(const TReplay& replay, std::ostream& out);

    void applied(const TSession&, const TCommand&) override { writeNewRows(); }
    void failed(const TSession&, const TCommand&, std::string_view) override { writeNewRows(); }

    // Writes the rows not written yet and hands the last block to the stream.
    void finish();

private:
    void writeNewRows();

    const TStatusLog& log_;
    TLogTsvLines lines_;
    TTextBlock block_;
    int written_ = 0; // the rows whose lines are in the block or the stream
};
