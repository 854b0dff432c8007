#include "statuslog.h"

#include "modelerror.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

const char* statusWord(TTaskStatus status)
{
    switch (status) {
    case TTaskStatus::running: return "Выполняется";
    case TTaskStatus::waiting: return "Ожидает";
    case TTaskStatus::ready: break;
    }
    return "Готов";
}

const std::string& TStatusLog::fullMessage()
{
    static const std::string message
        = "Журнал заполнен: " + std::to_string(capacity) + " строк. Моделирование остановлено";
    return message;
}

TStatusLog::TStatusLog(std::string timeSeparator) : timeSeparator_(std::move(timeSeparator))
{
    chunks_.reserve(maxChunks);
}

void TStatusLog::checkCell(int column, int row) const
{
    if (column < 0 || column > 3)
        throw listIndexError(column);
    if (row < 0 || row >= rowCount())
        throw listIndexError(row);
}

std::string TStatusLog::cell(int column, int row) const
{
    checkCell(column, row);
    if (row == 0)
        return header_[static_cast<std::size_t>(column)];
    const Row& r = rowAt(row);
    switch (column) {
    case 0: return names_[r.nameId];
    case 1: return std::to_string(r.priority);
    case 2: return statusWord(r.status);
    default: return formatTime(TTimeOfDay::fromSecondsOfDay(r.secondsOfDay), timeSeparator_);
    }
}

void TStatusLog::setCell(int column, int row, std::string text)
{
    if (column < 0 || column > 3)
        throw listIndexError(column);
    if (row != 0)
        throw listIndexError(row);
    header_[static_cast<std::size_t>(column)] = std::move(text);
}

std::uint32_t TStatusLog::internName(const std::string& name)
{
    const auto known = nameIds_.find(name);
    if (known != nameIds_.end())
        return known->second;
    const auto id = static_cast<std::uint32_t>(names_.size());
    names_.push_back(name);
    nameIds_.emplace(names_.back(), id);
    return id;
}

inline bool TStatusLog::slotHolds(const NameSlot& slot, const TTask& task) const
{
    const std::string& name = task.name;
    if (slot.task != &task || slot.nameSize != name.size())
        return false;
    if (name.size() > NameSlot::inlineSize)
        return names_[slot.nameId] == name;
    // Word by word: a call to memcmp per row costs more than the rest of it.
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t kept;
        std::uint64_t current;
        std::memcpy(&kept, slot.inlineName + i, 8);
        std::memcpy(&current, name.data() + i, 8);
        if (kept != current)
            return false;
    }
    for (; i < name.size(); ++i) {
        if (slot.inlineName[i] != name[i])
            return false;
    }
    return true;
}

// Ticks log the same tasks in the same places again and again, so the name
// id found for a list position last time is almost always right this time.
inline std::uint32_t TStatusLog::cachedNameId(const TTask& task, std::size_t slot)
{
    const NameSlot& cached = nameSlots_[slot];
    return slotHolds(cached, task) ? cached.nameId : renewSlot(task, slot);
}

std::uint32_t TStatusLog::renewSlot(const TTask& task, std::size_t slot)
{
    const std::uint32_t nameId = internName(task.name);
    NameSlot& cached = nameSlots_[slot];
    cached.task = &task;
    cached.nameId = nameId;
    cached.nameSize = static_cast<std::uint32_t>(task.name.size());
    task.name.copy(cached.inlineName, NameSlot::inlineSize);
    return nameId;
}

// Chunks are allocated before any row goes into them; chunks_ has room for
// every chunk from the start, so adding one never moves the others.
void TStatusLog::reserveChunksFor(std::size_t rows)
{
    while (chunks_.size() * chunkRows < rowsWritten_ + rows)
        chunks_.push_back(std::make_unique_for_overwrite<Row[]>(chunkRows));
}

namespace {

// What a tick takes ahead beyond its own rows: 64 KiB, a few ticks of a
// thousand tasks, so one call serves several ticks.
constexpr std::size_t rowsAhead = 65536 / 12;

std::size_t pageSize()
{
    static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Asks the system for the pages under [begin, end) at once, as a write
// would fault them in one by one; where it cannot (a kernel before 5.14),
// a write of each page's first row does. Either leaves the contents alone.
void takePages(char* begin, char* end, std::size_t rowSize) noexcept
{
    static std::atomic<bool> populates {true};
#ifdef MADV_POPULATE_WRITE
    if (populates.load(std::memory_order_relaxed)) {
        const std::size_t page = pageSize();
        const auto first = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
        const auto last = (reinterpret_cast<std::uintptr_t>(end) + page - 1) & ~(page - 1);
        if (madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0)
            return;
        if (errno == EINVAL)
            populates.store(false, std::memory_order_relaxed);
    }
#endif
    for (char* row = begin; row < end; row += std::max(rowSize, pageSize() / rowSize * rowSize))
        *static_cast<volatile char*>(row) = 0;
}

} // namespace

// Taking a whole chunk's pages in the tick that opens it costs that tick
// milliseconds, and a fault per page on writing costs more than taking a
// few pages at once; so each tick takes the pages of its own rows, when
// not yet taken, with those of the next ticks' rows in the chunks already
// there (a chunk is still allocated only when a tick's rows reach it).
void TStatusLog::takePagesFor(std::size_t rows) noexcept
{
    const std::size_t needed = rowsWritten_ + rows;
    if (needed <= rowsInMemory_)
        return;
    rowsInMemory_ = std::max(rowsInMemory_, rowsWritten_);
    const std::size_t wanted = std::min(needed + rowsAhead, chunks_.size() * chunkRows);
    while (rowsInMemory_ < wanted) {
        const std::size_t chunk = rowsInMemory_ >> chunkShift;
        const std::size_t end = std::min(wanted, (chunk + 1) * chunkRows);
        Row* rowsOfChunk = chunks_[chunk].get();
        takePages(reinterpret_cast<char*>(rowsOfChunk + (rowsInMemory_ & (chunkRows - 1))),
            reinterpret_cast<char*>(rowsOfChunk + (end - chunk * chunkRows)), sizeof(Row));
        rowsInMemory_ = end;
    }
}

void TStatusLog::truncate(int rowCount)
{
    if (rowCount < 1 || rowCount > this->rowCount())
        throw listIndexError(rowCount);
    rowsWritten_ = static_cast<std::size_t>(rowCount - 1);
}

void TStatusLog::writeTaskToTable(
    const TTask& task, const TTask* currentTask, TTimeOfDay time, std::size_t listPosition)
{
    if (!hasRoomFor(1))
        throw TLogFull(fullMessage());
    reserveChunksFor(1);
    if (nameSlots_.size() <= listPosition)
        nameSlots_.resize(listPosition + 1);
    writeTaskToTable(task, currentTask, time.secondsOfDay(), listPosition);
}

void TStatusLog::writeTaskToTable(
    const TTask& task, const TTask* currentTask, std::uint32_t seconds, std::size_t listPosition)
{
    const std::uint32_t nameId = cachedNameId(task, listPosition);
    const std::size_t index = rowsWritten_++;
    chunks_[index >> chunkShift][index & (chunkRows - 1)]
        = {nameId, seconds, task.priority, statusOf(task, currentTask)};
}

bool TStatusLog::listAsLastLogged(const TTaskList& list) const
{
    return listedKnown_ && list.revision() == listedRevision_ && TTaskList::namesRevision() == listedNamesRevision_
        && listedNameIds_.size() == static_cast<std::size_t>(list.count());
}

int TStatusLog::writeListAsLastLogged(const TTaskList& list, const TTask* currentTask, std::uint32_t seconds) noexcept
{
    int currentLine = -1;
    std::size_t position = 0;
    std::size_t index = rowsWritten_;
    list.forEachTask([&](const TTask& task) {
        if (&task == currentTask && currentLine == -1)
            currentLine = static_cast<int>(position);
        chunks_[index >> chunkShift][index & (chunkRows - 1)]
            = {listedNameIds_[position++], seconds, task.priority, statusOf(task, currentTask)};
        ++index;
    });
    rowsWritten_ = index;
    return currentLine;
}

// One pass: the rows are appended as the entries are read, and taken back
// if a name cannot be kept for want of memory, so no reader ever sees part
// of a tick.
int TStatusLog::writeToTable(const TTaskList& list, const TTask* currentTask, TTimeOfDay now)
{
    const auto rows = static_cast<std::size_t>(list.count());
    if (!hasRoomFor(list.count()))
        throw TLogFull(fullMessage());
    reserveChunksFor(rows);
    if (nameSlots_.size() < rows)
        nameSlots_.resize(rows);
    if (listedNameIds_.capacity() < rows)
        listedNameIds_.reserve(rows);
    takePagesFor(rows);
    const std::uint32_t seconds = now.secondsOfDay();
    if (listAsLastLogged(list))
        return writeListAsLastLogged(list, currentTask, seconds);
    const std::size_t rowsBefore = rowsWritten_;
    int currentLine = -1;
    std::size_t position = 0;
    listedKnown_ = false;
    listedNameIds_.clear();
    try {
        list.forEachTask([&](const TTask& task) {
            if (&task == currentTask && currentLine == -1)
                currentLine = static_cast<int>(position);
            writeTaskToTable(task, currentTask, seconds, position);
            listedNameIds_.push_back(nameSlots_[position++].nameId);
        });
    } catch (...) {
        rowsWritten_ = rowsBefore;
        throw;
    }
    listedRevision_ = list.revision();
    listedNamesRevision_ = TTaskList::namesRevision();
    listedKnown_ = true;
    return currentLine;
}

void TStatusLog::cutBack(int rowCount, std::size_t names)
{
    truncate(rowCount);
    while (names_.size() > names) {
        nameIds_.erase(names_.back());
        names_.pop_back();
    }
    // A slot or the last list logged may name a task or a name that is gone.
    nameSlots_.clear();
    listedKnown_ = false;
    listedNameIds_.clear();
}
