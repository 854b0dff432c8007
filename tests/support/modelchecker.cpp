#include "modelchecker.h"

#include "modelerror.h"

#include <algorithm>
#include <set>

namespace {
const char* const sampleNames[] = {"A", "Задача", "", " ", "long name with spaces", "Ёж", "a\tb", "x"};
}

TTaskPtr expectedChoice(const std::vector<TTaskPtr>& listed)
{
    TTaskPtr best;
    for (const TTaskPtr& task : listed) {
        if (!task->blocked && task->priority >= 0 && (!best || task->priority > best->priority))
            best = task;
    }
    if (best)
        return best;
    for (const TTaskPtr& task : listed) {
        if (task->priority >= 0 && (!best || task->priority > best->priority))
            best = task;
    }
    return best;
}

TModelChecker::TModelChecker(int maxListed) : maxListed_(maxListed) { }

void TModelChecker::fail(const std::string& what) const
{
    throw TInvariantBroken("step " + std::to_string(steps_) + ": " + what);
}

void TModelChecker::step(std::uint32_t choice, std::uint32_t arg)
{
    ++steps_;
    switch (choice % 10) {
    case 0:
    case 1: add(arg); break;
    case 2: remove(arg); break;
    case 3: edit(arg); break;
    case 4: scheduler_.start(); break;
    case 5: scheduler_.stop(); break;
    case 6: scheduler_.pauseCurrent(); break;
    case 7: scheduler_.setInterval(arg); break;
    default: tick(arg); break;
    }
    checkList();
    checkShownValues();
}

void TModelChecker::add(std::uint32_t arg)
{
    if (static_cast<int>(expected_.size()) >= maxListed_)
        return;
    std::string name = sampleNames[arg % std::size(sampleNames)];
    if (arg & 8)
        name += std::to_string(nextName_++);
    const auto opCount = static_cast<std::int32_t>((arg >> 4) % 7) - 1;
    const auto priority = static_cast<std::int16_t>((arg >> 8) % 5 == 0 ? 0 : (arg >> 10) % 1001);
    auto task = makeTask(name, opCount, priority);
    scheduler_.tasks().add(name, task);
    expected_.push_back({name, task});
}

void TModelChecker::remove(std::uint32_t arg)
{
    if (expected_.empty())
        return;
    const auto index = static_cast<int>(arg % expected_.size());
    scheduler_.tasks().removeAt(index);
    expected_.erase(expected_.begin() + index);
}

void TModelChecker::edit(std::uint32_t arg)
{
    if (expected_.empty())
        return;
    TTask& task = *expected_[arg % expected_.size()].task;
    switch ((arg >> 8) % 4) {
    case 0: task.name = sampleNames[(arg >> 12) % std::size(sampleNames)]; break;
    case 1: task.priority = static_cast<std::int16_t>((arg >> 12) % 1001); break;
    case 2: task.opCount = static_cast<std::int32_t>((arg >> 12) % 2000001) - 1000000; break;
    default: task.blocked = !task.blocked; break;
    }
}

void TModelChecker::tick(std::uint32_t arg)
{
    const TTimeOfDay time = TTimeOfDay::fromSecondsOfDay(arg % 86400);
    const bool wasRunning = scheduler_.running();
    std::vector<TTaskPtr> listed;
    for (const Expected& entry : expected_)
        listed.push_back(entry.task);
    const TTaskPtr choice = wasRunning ? scheduler_.currentTask() : expectedChoice(listed);
    const std::vector<Expected> before = expected_;
    const int firstRow = scheduler_.log().rowCount();

    try {
        scheduler_.tick(time);
    } catch (const TModelError& error) {
        if (scheduler_.log().hasRoomFor(static_cast<int>(before.size())))
            fail(std::string("tick refused with room left: ") + error.what());
        if (scheduler_.log().rowCount() != firstRow || scheduler_.ticking())
            fail("a refused tick changed the log or left the ticks on");
        return;
    }
    ++ticks_;
    if (!wasRunning && choice && scheduler_.currentTask() != choice)
        fail("the tick chose another task than the selection rule");
    if (!wasRunning && !choice
        && (scheduler_.currentTask()->priority != -1
            || scheduler_.tasks().indexOf(scheduler_.currentTask().get()) != -1))
        fail("an empty list must give the unlisted placeholder");
    checkTickRows(firstRow, before, scheduler_.currentTask().get(), time);

    // The tick may have removed the current task from the list, and nothing else.
    if (scheduler_.tasks().count() != static_cast<int>(expected_.size())) {
        const auto gone = std::find_if(
            expected_.begin(), expected_.end(), [&](const Expected& e) { return e.task == scheduler_.currentTask(); });
        if (gone == expected_.end() || scheduler_.running())
            fail("the tick removed a task that was not the finished current one");
        expected_.erase(gone);
    }
}

TModelChecker::Row TModelChecker::rowAt(int row) const
{
    const TStatusLog& log = scheduler_.log();
    return {log.cell(0, row), log.cell(1, row), log.cell(2, row), log.cell(3, row)};
}

void TModelChecker::checkTickRows(
    int firstRow, const std::vector<Expected>& listed, const TTask* current, TTimeOfDay time)
{
    const TStatusLog& log = scheduler_.log();
    if (log.rowCount() - firstRow != static_cast<int>(listed.size()))
        fail("a tick must append one row per listed task");
    int running = 0;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const Row row = rowAt(firstRow + static_cast<int>(i));
        const TTask& task = *listed[i].task;
        const char* status = &task == current ? "Выполняется" : task.blocked ? "Ожидает" : "Готов";
        running += &task == current;
        if (row[0] != task.name || row[1] != std::to_string(task.priority) || row[3] != formatTime(time, ":"))
            fail("row " + std::to_string(firstRow + static_cast<int>(i)) + " does not show its task");
        // A tick changes no flag but the chosen task's, so every other row
        // shows the flag its task has now.
        if (row[2] != status)
            fail("wrong status word in row " + std::to_string(firstRow + static_cast<int>(i)));
        writtenRows_.push_back(row);
    }
    if (running > 1)
        fail("more than one running row in a tick");
}

void TModelChecker::checkList() const
{
    const TTaskList& list = scheduler_.tasks();
    if (list.count() != static_cast<int>(expected_.size()))
        fail("the list has " + std::to_string(list.count()) + " entries, expected " + std::to_string(expected_.size()));
    std::set<const TTask*> seen;
    for (int i = 0; i < list.count(); ++i) {
        if (list.textAt(i) != expected_[static_cast<std::size_t>(i)].text
            || list.taskAt(i) != expected_[static_cast<std::size_t>(i)].task)
            fail("entry " + std::to_string(i) + " differs from the operations done");
        if (!seen.insert(list.taskAt(i).get()).second)
            fail("a task is listed twice");
    }
}

void TModelChecker::checkShownValues() const
{
    if (scheduler_.shownPriority() < 0 || scheduler_.shownPriority() > TScheduler::maxShownPriority)
        fail("shownPriority out of range");
    if (scheduler_.shownRemaining() < 0 || scheduler_.shownRemaining() > TScheduler::maxShownRemaining)
        fail("shownRemaining out of range");
}

void TModelChecker::checkAllRows() const
{
    if (scheduler_.log().rowCount() != 1 + static_cast<int>(writtenRows_.size()))
        fail("the log holds rows nobody wrote");
    for (std::size_t i = 0; i < writtenRows_.size(); ++i) {
        if (rowAt(static_cast<int>(i) + 1) != writtenRows_[i])
            fail("row " + std::to_string(i + 1) + " changed after it was written");
    }
}
