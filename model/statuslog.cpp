#include "statuslog.h"

#include "modelerror.h"

TTaskStatus statusOf(const TTask& task, const TTask* currentTask)
{
    if (&task == currentTask)
        return TTaskStatus::running;
    return task.blocked ? TTaskStatus::waiting : TTaskStatus::ready;
}

const char* statusWord(TTaskStatus status)
{
    switch (status) {
    case TTaskStatus::running:
        return "Выполняется";
    case TTaskStatus::waiting:
        return "Ожидает";
    case TTaskStatus::ready:
        break;
    }
    return "Готов";
}

const std::string& TStatusLog::fullMessage()
{
    static const std::string message =
        "Журнал заполнен: " + std::to_string(capacity) + " строк. Моделирование остановлено";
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
    if (!editedCells_.empty()) {
        const auto edited = editedCells_.find({column, row});
        if (edited != editedCells_.end())
            return edited->second;
    }
    const Row& r = rowAt(row);
    switch (column) {
    case 0:
        return names_[r.nameId];
    case 1:
        return std::to_string(r.priority);
    case 2:
        return statusWord(r.status);
    default:
        return formatTime(TTimeOfDay::fromSecondsOfDay(r.secondsOfDay), timeSeparator_);
    }
}

void TStatusLog::setCell(int column, int row, std::string text)
{
    checkCell(column, row);
    if (row == 0)
        header_[static_cast<std::size_t>(column)] = std::move(text);
    else
        editedCells_[{column, row}] = std::move(text);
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

// Ticks log the same tasks in the same places again and again, so the name
// id found for a list position last time is almost always right this time.
std::uint32_t TStatusLog::cachedNameId(const TTask& task, std::size_t slot)
{
    if (slot >= nameSlots_.size())
        nameSlots_.resize(slot + 1);
    NameSlot& cached = nameSlots_[slot];
    if (cached.task != &task || names_[cached.nameId] != task.name)
        cached = {&task, internName(task.name)};
    return cached.nameId;
}

void TStatusLog::append(const TTask& task, std::uint32_t nameId, const TTask* currentTask,
                        std::uint32_t seconds)
{
    const std::size_t offset = rowsWritten_ % chunkRows;
    if (offset == 0)
        chunks_.push_back(std::make_unique_for_overwrite<Row[]>(chunkRows));
    chunks_.back()[offset] = {nameId, seconds, task.priority, statusOf(task, currentTask)};
    ++rowsWritten_;
}

void TStatusLog::writeTaskToTable(const TTask& task, const TTask* currentTask, TTimeOfDay time)
{
    if (!hasRoomFor(1))
        throw TModelError(fullMessage());
    append(task, internName(task.name), currentTask, time.secondsOfDay());
}

void TStatusLog::writeToTable(const TTaskList& list, const TTask* currentTask, TTimeOfDay now)
{
    if (!hasRoomFor(list.count()))
        throw TModelError(fullMessage());
    const std::uint32_t seconds = now.secondsOfDay();
    for (int i = 0; i < list.count(); ++i) {
        const TTask& task = *list.taskAt(i);
        append(task, cachedNameId(task, static_cast<std::size_t>(i)), currentTask, seconds);
    }
}
