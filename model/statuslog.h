#pragma once

#include "tasklist.h"
#include "timeofday.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class TTaskStatus : std::uint8_t { running, waiting, ready };

// "Выполняется" for the current task (by identity), else "Ожидает" when
// blocked, else "Готов".
inline TTaskStatus statusOf(const TTask& task, const TTask* currentTask)
{
    if (&task == currentTask)
        return TTaskStatus::running;
    return task.blocked ? TTaskStatus::waiting : TTaskStatus::ready;
}
const char* statusWord(TTaskStatus status);

// The append-only table of four-text rows that records every tick. Row 0
// is an ordinary row that the window fills with the header texts; every
// later row records one task at one tick.
//
// A row is kept compactly (name id, priority, status, time of day) and its
// texts are made when read, so that a full log stays small. A row keeps the
// task's name and priority as they were when it was written.
class TStatusLog {
public:
    // The grid's row store holds at most 65535 sections of 16 rows.
    static constexpr int capacity = 1048560;
    static const std::string& fullMessage();

    explicit TStatusLog(std::string timeSeparator = ":");

    int rowCount() const { return 1 + static_cast<int>(rowsWritten_); }
    const std::string& timeSeparator() const { return timeSeparator_; }
    bool hasRoomFor(int rows) const { return rows <= capacity - rowCount(); }

    // Every name a written row has, each once, in the order first written:
    // a view can measure new names without reading rows.
    std::size_t nameCount() const { return names_.size(); }
    const std::string& nameAt(std::size_t id) const { return names_[id]; }

    // The status of written row `row` (1 or more), without making its text.
    TTaskStatus statusAt(int row) const { return rowAt(row).status; }
    // The fields of written row `row` (1 or more) without their texts, for
    // a writer of many rows that makes each text once (the name by nameAt()).
    // A written row never moves, so another thread may read the rows below a
    // row count handed to it while more are written; nothing else here may
    // be read meanwhile.
    struct TRowFields {
        std::uint32_t nameId;
        int priority;
        TTaskStatus status;
        std::uint32_t secondsOfDay;
    };
    // Inline: a writer of a full log calls it for each of a million rows.
    TRowFields fieldsAt(int row) const
    {
        const Row& r = rowAt(row);
        return {r.nameId, r.priority, r.status, r.secondsOfDay};
    }

    // Text of one cell; throws the list-index error outside the table.
    std::string cell(int column, int row) const;
    // Writes one cell of the header row, row 0: the only row that can be
    // set, as written rows never change. Any other row is an index error.
    void setCell(int column, int row, std::string text);

    // Appends one row for `task` at `time`; throws the full-log error,
    // writing nothing, when the log is at its capacity. `listPosition` is
    // the task's line in the list, where the log looks first for the name
    // it logged there last time.
    void writeTaskToTable(const TTask& task, const TTask* currentTask, TTimeOfDay time, std::size_t listPosition = 0);
    // Appends one row per entry of `list`, in list order, all at `now`, and
    // returns the line of the first entry holding `currentTask` (-1 when
    // none does). Writes all of them or none: when they would not fit (the
    // full-log error) or memory runs out, the log is as it was.
    int writeToTable(const TTaskList& list, const TTask* currentTask, TTimeOfDay now);

    // Forgets every row from `rowCount` on (1 or more; the header row
    // stays), as when a run is put back to an earlier tick. Names and the
    // memory taken stay, for the rows written again.
    void truncate(int rowCount);
    // The same, and the names only the later rows had are forgotten too,
    // and what the log remembers of the listed tasks: for a run whose tasks
    // were put back to a saved moment.
    void cutBack(int rowCount, std::size_t names);

private:
    struct Row {
        std::uint32_t nameId;
        std::uint32_t secondsOfDay;
        std::int16_t priority;
        TTaskStatus status;
    };
    // What the last tick logged at one list position. A short name is kept
    // in the slot itself, so that checking it is unchanged reads no more
    // memory than the task's own name.
    struct NameSlot {
        static constexpr std::size_t inlineSize = 24;
        const TTask* task = nullptr;
        std::uint32_t nameId = 0;
        std::uint32_t nameSize = 0;
        char inlineName[inlineSize] = {};
    };

    static constexpr std::size_t chunkShift = 16;
    static constexpr std::size_t chunkRows = std::size_t {1} << chunkShift;
    static constexpr std::size_t maxChunks = (capacity + chunkRows - 1) / chunkRows;

    const Row& rowAt(int row) const
    {
        const auto index = static_cast<std::size_t>(row - 1);
        return chunks_[index >> chunkShift][index & (chunkRows - 1)];
    }
    void checkCell(int column, int row) const;
    void reserveChunksFor(std::size_t rows);
    void takePagesFor(std::size_t rows) noexcept;
    // The row step itself: room, chunk and name slot already there.
    void writeTaskToTable(const TTask& task, const TTask* currentTask, std::uint32_t seconds, std::size_t listPosition);
    bool slotHolds(const NameSlot& slot, const TTask& task) const;
    std::uint32_t internName(const std::string& name);
    std::uint32_t cachedNameId(const TTask& task, std::size_t slot);
    std::uint32_t renewSlot(const TTask& task, std::size_t slot);
    bool listAsLastLogged(const TTaskList& list) const;
    int writeListAsLastLogged(const TTaskList& list, const TTask* currentTask, std::uint32_t seconds) noexcept;

    std::string timeSeparator_;
    std::array<std::string, 4> header_;

    std::vector<std::unique_ptr<Row[]>> chunks_;
    std::size_t rowsWritten_ = 0;
    std::size_t rowsInMemory_ = 0; // rows whose pages are already taken from the system

    std::deque<std::string> names_;
    std::unordered_map<std::string_view, std::uint32_t> nameIds_;
    std::vector<NameSlot> nameSlots_;
    // The name id of each line the last whole tick logged, while the list
    // and every name stay as they were then: a tick of the same list reads
    // no name at all.
    std::vector<std::uint32_t> listedNameIds_;
    std::uint64_t listedRevision_ = 0;
    std::uint64_t listedNamesRevision_ = 0;
    bool listedKnown_ = false;
};
