#include "modelchecker.h"

#include "modelerror.h"

#include <algorithm>
#include <set>

namespace {
const char* const sampleNames[] = {"A", "Задача", "", " ", "long name with spaces", "Ёж", "a\tb", "x"};

// The topmost of the highest priority (0 or more) among the tasks `admit`
// lets in, or the end of the range; `task(entry)` gives an entry's fields.
template <class Iterator, class Task, class Admit>
Iterator topmostOfHighest(Iterator first, Iterator last, Task task, Admit admit)
{
    Iterator best = last;
    for (Iterator at = first; at != last; ++at) {
        if (admit(task(*at)) && task(*at).priority >= 0 && (best == last || task(*at).priority > task(*best).priority))
            best = at;
    }
    return best;
}

template <class Iterator, class Task> Iterator ruleChoice(Iterator first, Iterator last, Task task)
{
    const Iterator unblocked = topmostOfHighest(first, last, task, [](const auto& t) { return !t.blocked; });
    return unblocked != last ? unblocked : topmostOfHighest(first, last, task, [](const auto&) { return true; });
}

int clamped(long long value, int maximum)
{
    return static_cast<int>(std::clamp<long long>(value, 0, maximum));
}

} // namespace

TTaskPtr expectedChoice(const std::vector<TTaskPtr>& listed)
{
    const auto chosen
        = ruleChoice(listed.begin(), listed.end(), [](const TTaskPtr& task) -> const TTask& { return *task; });
    return chosen == listed.end() ? nullptr : *chosen;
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
    case 4: start(); break;
    case 5:
        scheduler_.stop();
        ticking_ = false;
        break;
    case 6: pause(); break;
    case 7:
        scheduler_.setInterval(arg);
        interval_ = arg;
        break;
    default: tick(arg); break;
    }
    checkList();
    checkState();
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
    expected_.push_back({name, std::make_shared<Shadow>(Shadow {task, name, opCount, priority})});
}

void TModelChecker::remove(std::uint32_t arg)
{
    if (expected_.empty())
        return;
    const auto index = static_cast<int>(arg % expected_.size());
    scheduler_.tasks().removeAt(index);
    expected_.erase(expected_.begin() + index);
}

// The same change on the record and on the copy.
void TModelChecker::edit(std::uint32_t arg)
{
    if (expected_.empty())
        return;
    Shadow& shadow = *expected_[arg % expected_.size()].task;
    TTask& task = *shadow.record;
    switch ((arg >> 8) % 4) {
    case 0: TTaskList::rename(task, shadow.name = sampleNames[(arg >> 12) % std::size(sampleNames)]); break;
    case 1: task.priority = shadow.priority = static_cast<std::int16_t>((arg >> 12) % 1001); break;
    case 2: task.opCount = shadow.opCount = static_cast<std::int32_t>((arg >> 12) % 2000001) - 1000000; break;
    default:
        task.blocked = shadow.blocked = !shadow.blocked;
        if (&shadow == current_.get())
            interruptedCurrent_ = false;
        break;
    }
}

void TModelChecker::start()
{
    scheduler_.start();
    running_ = false;
    ticking_ = true;
    lastEnd_ = RunEnd::none;
}

void TModelChecker::pause()
{
    scheduler_.pauseCurrent();
    if (running_ && !current_->blocked) {
        current_->blocked = true;
        interruptedCurrent_ = true;
    }
}

int TModelChecker::listedIndexOfCurrent() const
{
    const auto at = std::find_if(
        expected_.begin(), expected_.end(), [&](const Expected& entry) { return entry.task == current_; });
    return at == expected_.end() ? -1 : static_cast<int>(at - expected_.begin());
}

void TModelChecker::tick(std::uint32_t arg)
{
    const TTimeOfDay time = TTimeOfDay::fromSecondsOfDay(arg % 86400);
    const int firstRow = scheduler_.log().rowCount();
    if (!scheduler_.log().hasRoomFor(static_cast<int>(expected_.size()))) {
        try {
            scheduler_.tick(time);
        } catch (const TModelError&) {
            ticking_ = false;
            if (scheduler_.log().rowCount() != firstRow)
                fail("a refused tick changed the log");
            return;
        }
        fail("a tick with no room left in the log was done");
    }
    const bool choosing = !running_;
    if (choosing)
        choose();
    std::vector<Row> rows;
    for (const Expected& entry : expected_) {
        const Shadow& task = *entry.task;
        const char* status = entry.task == current_ ? "Выполняется" : task.blocked ? "Ожидает" : "Готов";
        rows.push_back({task.name, std::to_string(task.priority), status, formatTime(time, ":")});
    }
    workOrEnd();

    try {
        scheduler_.tick(time);
    } catch (const TModelError& error) {
        fail(std::string("tick refused with room left: ") + error.what());
    }
    ++ticks_;
    if (choosing && !current_)
        current_ = std::make_shared<Shadow>(Shadow {scheduler_.currentTask(), {}, 0, -1});
    checkTickRows(firstRow, rows);
}

// The choice at the start of a tick; the placeholder (current_ null until
// the tick made it) when nothing is listed.
void TModelChecker::choose()
{
    const auto chosen
        = ruleChoice(expected_.begin(), expected_.end(), [](const Expected& entry) -> Shadow& { return *entry.task; });
    switch (lastEnd_) {
    case RunEnd::finished: ++coverage_.gapAfterFinished; break;
    case RunEnd::removed: ++coverage_.gapAfterRemoved; break;
    case RunEnd::interrupted: ++coverage_.gapAfterInterrupted; break;
    case RunEnd::blocked: ++coverage_.gapAfterBlocked; break;
    case RunEnd::none: break;
    }
    lastEnd_ = RunEnd::none;
    interruptedCurrent_ = false;
    current_ = chosen == expected_.end() ? nullptr : chosen->task;
    if (current_ && current_->blocked) {
        ++coverage_.allBlockedUnblocks;
        current_->blocked = false;
    }
    running_ = true;
    ++choices_;
    shownName_ = current_ ? current_->name : std::string();
    shownRemaining_ = clamped(current_ ? current_->opCount : 0, TScheduler::maxShownRemaining);
    shownPriority_ = clamped(current_ ? current_->priority : -1, TScheduler::maxShownPriority);
}

// One action, or the end of the run: unlisted, priority 0 or less, no
// actions left, or blocked. A finished task leaves the list; a blocked one stays.
void TModelChecker::workOrEnd()
{
    const int index = current_ ? listedIndexOfCurrent() : -1;
    if (index == -1 || current_->priority <= 0 || current_->opCount <= 0 || current_->blocked) {
        if (index >= 0 && !current_->blocked) {
            expected_.erase(expected_.begin() + index);
            if (current_->opCount <= 0)
                ++coverage_.extraTicks;
        }
        lastEnd_ = !current_    ? RunEnd::none
            : index == -1       ? RunEnd::removed
            : current_->blocked ? (interruptedCurrent_ ? RunEnd::interrupted : RunEnd::blocked)
                                : RunEnd::finished;
        running_ = false;
        return;
    }
    shownRemaining_ = clamped(static_cast<long long>(shownRemaining_) - 1, TScheduler::maxShownRemaining);
    current_->opCount = shownRemaining_;
    ++coverage_.actions;
}

TModelChecker::Row TModelChecker::rowAt(int row) const
{
    const TStatusLog& log = scheduler_.log();
    return {log.cell(0, row), log.cell(1, row), log.cell(2, row), log.cell(3, row)};
}

void TModelChecker::checkTickRows(int firstRow, const std::vector<Row>& expected)
{
    if (scheduler_.log().rowCount() - firstRow != static_cast<int>(expected.size()))
        fail("a tick must append one row per listed task");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int row = firstRow + static_cast<int>(i);
        if (rowAt(row) != expected[i])
            fail("row " + std::to_string(row) + " reads " + rowAt(row)[0] + "|" + rowAt(row)[1] + "|" + rowAt(row)[2]
                + "|" + rowAt(row)[3] + ", the rules give " + expected[i][0] + "|" + expected[i][1] + "|"
                + expected[i][2] + "|" + expected[i][3]);
        writtenRows_.push_back(expected[i]);
    }
}

void TModelChecker::checkTask(const Shadow& expected, const char* which) const
{
    const TTask& task = *expected.record;
    if (task.name != expected.name || task.opCount != expected.opCount || task.priority != expected.priority
        || task.blocked != expected.blocked)
        fail(std::string(which) + " '" + task.name + "' has " + std::to_string(task.opCount) + " actions, priority "
            + std::to_string(task.priority) + (task.blocked ? ", blocked" : "") + "; the rules give "
            + std::to_string(expected.opCount) + " actions, priority " + std::to_string(expected.priority)
            + (expected.blocked ? ", blocked" : ""));
}

void TModelChecker::checkList() const
{
    const TTaskList& list = scheduler_.tasks();
    if (list.count() != static_cast<int>(expected_.size()))
        fail("the list has " + std::to_string(list.count()) + " entries, the rules give "
            + std::to_string(expected_.size()));
    std::set<const TTask*> seen;
    for (int i = 0; i < list.count(); ++i) {
        const Expected& entry = expected_[static_cast<std::size_t>(i)];
        if (list.textAt(i) != entry.text || list.taskAt(i) != entry.task->record)
            fail("entry " + std::to_string(i) + " differs from what the rules give");
        if (!seen.insert(list.taskAt(i).get()).second)
            fail("a task is listed twice");
        checkTask(*entry.task, "listed task");
    }
}

void TModelChecker::checkState() const
{
    if (scheduler_.running() != running_)
        fail(std::string("the scheduler is ") + (scheduler_.running() ? "working" : "idle") + ", the rules give "
            + (running_ ? "working" : "idle"));
    if (scheduler_.choiceCount() != choices_)
        fail("the scheduler made " + std::to_string(scheduler_.choiceCount()) + " choices, the rules "
            + std::to_string(choices_));
    if (current_ && scheduler_.currentTask() != current_->record)
        fail("the current task is not the one the rules chose");
    if (current_ && current_->priority == -1 && scheduler_.tasks().indexOf(current_->record.get()) != -1)
        fail("the placeholder is listed");
    if (current_)
        checkTask(*current_, "the current task");
    if (scheduler_.shownName() != shownName_ || scheduler_.shownPriority() != shownPriority_
        || scheduler_.shownRemaining() != shownRemaining_)
        fail("shown " + scheduler_.shownName() + " " + std::to_string(scheduler_.shownPriority()) + " "
            + std::to_string(scheduler_.shownRemaining()) + ", the rules give " + shownName_ + " "
            + std::to_string(shownPriority_) + " " + std::to_string(shownRemaining_));
    if (scheduler_.ticking() != ticking_ || scheduler_.interval() != interval_)
        fail("the tick source differs from the commands given");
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
