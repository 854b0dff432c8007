#include "replayrun.h"

#include "modelerror.h"
#include "statuslog.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr std::uint32_t dayMs = 24u * 60u * 60u * 1000u;

TTimeOfDay timeAt(std::uint32_t ms)
{
    return TTimeOfDay::fromSecondsOfDay(ms / 1000);
}

std::vector<TTask*> listedTasks(const TTaskList& list)
{
    std::vector<TTask*> listed;
    listed.reserve(static_cast<std::size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i)
        listed.push_back(list.taskAt(i).get());
    return listed;
}

} // namespace

TReplay::TReplay(Report report) : report_(std::move(report))
{
    static const char* const header[] = {"Имя", "Приоритет", "Статус", "Время"};
    for (int column = 0; column < 4; ++column)
        scheduler_.log().setCell(column, 0, header[column]);
}

bool TReplay::run(const std::vector<TCommand>& commands)
{
    for (const TCommand& command : commands) {
        try {
            perform(command);
        } catch (const TModelError& error) {
            report_(command.line, error.what());
            if (error.what() == TStatusLog::fullMessage())
                return false;
            ++modelErrors_;
        }
    }
    return true;
}

void TReplay::perform(const TCommand& command)
{
    switch (command.kind) {
    case TCommand::Kind::add: add(command); break;
    case TCommand::Kind::start:
        if (scheduler_.running())
            cutByStart_ = scheduler_.currentTask().get();
        scheduler_.start();
        break;
    case TCommand::Kind::stop: scheduler_.stop(); break;
    case TCommand::Kind::pause: scheduler_.pauseCurrent(); break;
    case TCommand::Kind::remove: remove(command); break;
    case TCommand::Kind::edit: edit(command); break;
    case TCommand::Kind::interval: scheduler_.setInterval(static_cast<std::uint32_t>(command.count)); break;
    case TCommand::Kind::tick: deliverTicks(command); break;
    case TCommand::Kind::clock: clockMs_ = command.time.secondsOfDay() * 1000; break;
    }
}

// As "Добавить задачу": an empty name adds nothing.
void TReplay::add(const TCommand& command)
{
    if (command.name.empty()) {
        report_(command.line, "пустое имя: задача не добавлена");
        return;
    }
    TTaskPtr task = makeTask(command.name, command.actions, static_cast<std::int16_t>(command.priority));
    scheduler_.tasks().add(command.name, task);
    recordIndex_.emplace(task.get(), records_.size());
    TTaskRecord& record = records_.emplace_back();
    record.task = std::move(task);
    record.addedAtTick = ticks_;
}

// A click on the line selects it; "Снять задачу" removes it.
void TReplay::remove(const TCommand& command)
{
    TTaskList& tasks = scheduler_.tasks();
    TTaskRecord* record = recordOf(tasks.taskAt(command.listLine).get());
    tasks.removeAt(command.listLine);
    if (record && !record->leftAtTick)
        record->leftAtTick = ticks_;
}

// A click on the line loads the editor, the named fields are changed, and
// "Сохранить изменения" stores all of them.
void TReplay::edit(const TCommand& command)
{
    TTask& task = *scheduler_.tasks().taskAt(command.listLine);
    std::string name = command.newName.value_or(task.name);
    const int priority = command.newPriority.value_or(std::clamp<int>(task.priority, 0, 1000));
    const int actions = command.newActions.value_or(std::clamp(task.opCount, 0, 1000000));
    const bool blocked = command.newBlocked.value_or(task.blocked);
    if (!name.empty())
        task.name = std::move(name);
    task.priority = static_cast<std::int16_t>(priority);
    task.opCount = actions;
    task.blocked = blocked;
}

void TReplay::deliverTicks(const TCommand& command)
{
    if (command.count == 0)
        return;
    if (!scheduler_.ticking() || scheduler_.interval() == 0) {
        report_(command.line,
            scheduler_.ticking() ? "длительность 0: такты не доставлены"
                                 : "моделирование остановлено: такты не доставлены");
        return;
    }
    for (std::int64_t i = 0; i < command.count; ++i)
        tickOnce();
}

void TReplay::tickOnce()
{
    const std::vector<TTask*> listed = listedTasks(scheduler_.tasks());
    const bool wasRunning = scheduler_.running();
    scheduler_.tick(timeAt(clockMs_));
    ++ticks_;
    clockMs_ = static_cast<std::uint32_t>((static_cast<std::uint64_t>(clockMs_) + scheduler_.interval()) % dayMs);
    tickOfRow_.resize(static_cast<std::size_t>(scheduler_.log().rowCount()), ticks_);

    const TTask* current = scheduler_.currentTask().get();
    const bool cutStillListed = cutByStart_ && scheduler_.tasks().indexOf(cutByStart_) >= 0;
    if (!wasRunning && cutStillListed && cutByStart_ != current) {
        if (TTaskRecord* cut = recordOf(cutByStart_))
            ++cut->cuts;
    }
    cutByStart_ = nullptr;
    recordTick(listed);
    if (!scheduler_.running() && scheduler_.tasks().indexOf(current) >= 0) {
        if (TTaskRecord* cut = recordOf(current))
            ++cut->cuts;
    }
    noteLeavers(listed);
}

// The tick logged one row per task listed before it, in list order.
void TReplay::recordTick(const std::vector<TTask*>& listed)
{
    for (TTask* task : listed) {
        TTaskRecord* record = recordOf(task);
        const TTaskStatus status = statusOf(*task, scheduler_.currentTask().get());
        record->timeline.emplace_back(ticks_, status);
        switch (status) {
        case TTaskStatus::running:
            ++record->runningTicks;
            if (!record->firstChosenAtTick)
                record->firstChosenAtTick = ticks_;
            break;
        case TTaskStatus::waiting: ++record->waitingTicks; break;
        case TTaskStatus::ready: ++record->readyTicks; break;
        }
    }
}

void TReplay::noteLeavers(const std::vector<TTask*>& listedBefore)
{
    const TTaskList& tasks = scheduler_.tasks();
    if (static_cast<int>(listedBefore.size()) == tasks.count())
        return;
    std::unordered_set<const TTask*> stillListed;
    for (int i = 0; i < tasks.count(); ++i)
        stillListed.insert(tasks.taskAt(i).get());
    for (TTask* task : listedBefore) {
        TTaskRecord* record = recordOf(task);
        if (!stillListed.contains(task) && record && !record->leftAtTick)
            record->leftAtTick = ticks_;
    }
}

TTaskRecord* TReplay::recordOf(const TTask* task)
{
    const auto found = recordIndex_.find(task);
    return found == recordIndex_.end() ? nullptr : &records_[found->second];
}
