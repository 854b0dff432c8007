#include "statuslog.h"

#include "modelerror.h"

#include <algorithm>
#include <cstring>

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
    chunks_.reserve((capacity + chunkRows - 1) / chunkRows);
}

const TStatusLog::Row& TStatusLog::rowAt(int row) const
{
    const auto index = static_cast<std::size_t>(row - 1);
    return chunks_[index / chunkRows][index % chunkRows];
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
    const std::size_t rowsBefore = rowsWritten_;
    const std::uint32_t seconds = now.secondsOfDay();
    int currentLine = -1;
    std::size_t position = 0;
    try {
        list.forEachTask([&](const TTask& task) {
            if (&task == currentTask && currentLine == -1)
                currentLine = static_cast<int>(position);
            writeTaskToTable(task, currentTask, seconds, position++);
        });
    } catch (...) {
        rowsWritten_ = rowsBefore;
        throw;
    }
    return currentLine;
}

void TStatusLog::truncate(int rows, std::size_t names)
{
    rowsWritten_ = std::min(rowsWritten_, static_cast<std::size_t>(std::max(rows, 1) - 1));
    while (names_.size() > names) {
        nameIds_.erase(names_.back());
        names_.pop_back();
    }
    // A slot may name a task or a name that is gone.
    nameSlots_.clear();
}
