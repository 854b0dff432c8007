#pragma once

#include "blockwriter.h"
#include "outputs.h"
#include "session.h"
#include "textblock.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class TReplay;

// Writes the log's TSV as the ticks write its rows, instead of all of it
// after the replay: the text of a full log is made on a thread of its own
// while the ticks still run, and its bytes are on their way to the disk.
// Written rows never change and never move, so that thread reads them from
// the log; what else a line needs (the names, each row's tick) the replay
// goes on changing, so it is handed over with the rows. Without a thread
// to be had the text is made here, as the rows come.
class TLogTsvStream : public TSessionObserver {
public:
    TLogTsvStream(const TReplay& replay, std::ostream& out);
    TLogTsvStream(const TLogTsvStream&) = delete;
    TLogTsvStream& operator=(const TLogTsvStream&) = delete;
    // Abandons the text not made yet.
    ~TLogTsvStream() override { abandon(); }

    void applied(const TSession&, const TCommand&) override { handOver(rowsAtOnce); }
    void failed(const TSession&, const TCommand&, std::string_view) override { handOver(rowsAtOnce); }

    // Writes the rows not written yet and hands the last block to the
    // stream; throws what kept any row from being made.
    void finish();
    // Stops making the text, before the replay whose log it reads goes.
    void abandon() noexcept;

    // Rows handed over at once.
    static constexpr int rowsAtOnce = 512;

private:
    // Ticks that wrote the same number of rows each, one after another: a
    // replay's ticks mostly do, and a million ticks of one row each are then
    // handed over as one run.
    struct TTickRun {
        int firstRow;
        int firstTick;
        int rowsPerTick;
        int endRow;
        bool takes(int row, TLogTsvLines::TTickOfRow tick) const;
        TLogTsvLines::TTickOfRow tickOf(int row) const;
    };
    // What the replay has handed over and the text not yet taken.
    struct THandOver {
        int rows = 0;
        std::vector<std::string> names; // of the name ids after those handed before
        std::vector<TTickRun> ticks;
    };

    // On the replay's thread: hands over the rows written since the last
    // time, once there are at least `least` of them. A failure is kept for
    // finish(), and nothing is handed over after it: the session does not
    // pass on an observer's exceptions.
    void handOver(int least) noexcept;
    void addTo(THandOver& handOver, int rows);
    // On the thread making the text, which waits for each hand-over, or on
    // the replay's, without one, which takes what was just handed over.
    void makeText(bool waits) noexcept;
    bool takeHandOver(bool waits); // false once there is nothing more to take
    void take(THandOver& handOver);
    void writeKnownRows();
    TLogTsvLines::TTickOfRow tickOfRow(int row);
    void keepFailure(std::exception_ptr failure) noexcept;

    const TStatusLog& log_;
    std::function<TLogTsvLines::TTickOfRow(int)> tickOfReplayRow_;
    int rowsHanded_ = 1; // the header row is the log's from the start
    std::size_t namesHanded_ = 0;
    bool threaded_ = false; // on the replay's thread alone

    std::mutex mutex_;
    std::condition_variable changed_;
    THandOver waiting_;
    bool finishing_ = false;
    bool abandoned_ = false;
    std::exception_ptr failure_;

    // The text's side.
    int rowsKnown_ = 1;
    std::vector<std::string> names_;
    std::deque<TTickRun> ticks_;
    TLogTsvLines lines_;
    TTextBlock block_;
    int written_ = 0; // the rows whose lines are in the block or the stream
    TQuietThread thread_;
};
