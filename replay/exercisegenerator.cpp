#include "exercisegenerator.h"

#include "replayrun.h"
#include "russianplural.h"
#include "scenario.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

class TSplitMix64 {
public:
    explicit TSplitMix64(std::uint64_t seed) : state_(seed) { }
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number from `low` to `high`, both included.
    int between(int low, int high)
    {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }

private:
    std::uint64_t state_;
};

constexpr std::array<const char*, 20> jobNames {"Отчёт", "Резервная копия", "Сборка", "Печать", "Рассылка",
    "Индексация", "Проверка почты", "Сжатие журнала", "Импорт", "Экспорт", "Расчёт зарплаты", "Обновление", "Архивация",
    "Синхронизация", "Перекодирование", "Очистка кэша", "Сводка продаж", "Загрузка данных", "Проверка диска",
    "Расписание"};

TCommand commandOf(TCommand::Kind kind)
{
    TCommand command;
    command.kind = kind;
    return command;
}

TCommand ticksOf(std::int64_t count)
{
    TCommand tick = commandOf(TCommand::Kind::tick);
    tick.ticks = count;
    return tick;
}

// Whether rows `from` up to the end of `part` are the same in `whole`.
bool sameRows(const TStatusLog& part, const TStatusLog& whole, int from)
{
    if (part.rowCount() > whole.rowCount())
        return false;
    for (int row = from; row < part.rowCount(); ++row) {
        for (int column = 0; column < 4; ++column) {
            if (part.cell(column, row) != whole.cell(column, row))
                return false;
        }
    }
    return true;
}

// Writes each command as a scenario line and plays it, so that the events
// it picks next see the list as the replay will.
class TWriter {
public:
    TWriter() : replay_([](int, const std::string&) {}) { }

    void emit(const TCommand& command, bool isEvent = false)
    {
        if (isEvent)
            events_.push_back(commands_.size());
        lines_.push_back(scenarioLine(command));
        commands_.push_back(command);
        replay_.perform(command);
    }
    void comment(const std::string& line) { lines_.push_back("# " + line); }
    // Ticks one at a time until every task has left, and writes them as one line.
    void tickUntilAllLeft()
    {
        std::int64_t ticks = 0;
        TCommand one = commandOf(TCommand::Kind::tick);
        one.ticks = 1;
        while (scheduler().tasks().count() > 0 || scheduler().running()) {
            replay_.perform(one);
            ++ticks;
        }
        if (ticks > 0) {
            lines_.push_back(scenarioLine(ticksOf(ticks)));
            commands_.push_back(ticksOf(ticks));
        }
    }
    const TScheduler& scheduler() const { return replay_.scheduler(); }
    // The scenario, with a comment before every event whose leaving out
    // gives the same log: a trap for the student, said to be one.
    std::string take() const
    {
        std::vector<bool> traps(lines_.size(), false);
        for (const std::size_t event : events_)
            traps[event] = changesNothing(event);
        std::string text;
        std::size_t command = 0;
        for (const std::string& line : lines_) {
            const bool isCommand = !line.starts_with("#");
            if (isCommand && traps[command])
                text += "# ловушка: следующее событие не меняет журнал\n";
            text += line + "\n";
            command += isCommand;
        }
        return text;
    }

private:
    // Compared as the rows come, so an event that changes the log is seen
    // at its first changed row without replaying the rest.
    bool changesNothing(std::size_t event) const
    {
        TReplay without([](int, const std::string&) {});
        const TStatusLog& whole = scheduler().log();
        int checked = 1;
        for (std::size_t i = 0; i < commands_.size(); ++i) {
            if (i == event)
                continue;
            without.perform(commands_[i]);
            if (i > event && !sameRows(without.scheduler().log(), whole, checked))
                return false;
            checked = without.scheduler().log().rowCount();
        }
        return checked == whole.rowCount();
    }

    TReplay replay_;
    std::vector<std::string> lines_; // comments, then commands
    std::vector<TCommand> commands_;
    std::vector<std::size_t> events_; // indexes into commands_
};

TCommand addOf(TSplitMix64& random, int number)
{
    TCommand add = commandOf(TCommand::Kind::add);
    add.name = std::string(jobNames[static_cast<std::size_t>(random.between(0, jobNames.size() - 1))]) + " "
        + std::to_string(number);
    add.actions = random.between(1, 9);
    add.priority = random.between(1, 5);
    return add;
}

// One event on the list as it stands; none when the list is empty and the
// event needs a line.
void emitEvent(TWriter& writer, TSplitMix64& random, int& added)
{
    const int listed = writer.scheduler().tasks().count();
    const int kind = random.between(0, 5);
    if (kind == 5 || listed == 0) {
        writer.emit(addOf(random, ++added), true);
        return;
    }
    TCommand command = commandOf(TCommand::Kind::edit);
    command.listLine = random.between(0, listed - 1);
    switch (kind) {
    case 0: command = commandOf(TCommand::Kind::pause); break;
    case 1: command.edit.blocked = true; break;
    case 2: command.edit.blocked = false; break;
    case 3: command.edit.priority = random.between(0, 5); break;
    default: command.kind = TCommand::Kind::remove; break;
    }
    writer.emit(command, true);
}

// About the ticks every listed task needs to leave: its actions, the tick
// that removes it, and one for an interruption.
std::int64_t ticksToFinish(const TScheduler& scheduler)
{
    std::int64_t ticks = 2;
    scheduler.tasks().forEachTask([&](const TTask& task) { ticks += std::max(task.opCount, 0) + 2; });
    return ticks;
}

} // namespace

std::string generateScenario(int tasks, std::uint64_t seed, bool events, std::string_view shownSeed)
{
    TSplitMix64 random(seed);
    TWriter writer;
    writer.comment("Упражнение: " + countOf(tasks, "задача", "задачи", "задач") + ", зерно "
        + (shownSeed.empty() ? std::to_string(seed) : std::string(shownSeed)) + (events ? ", с событиями" : ""));
    TCommand clock = commandOf(TCommand::Kind::clock);
    clock.time = {9, 0, 0};
    writer.emit(clock);
    int added = 0;
    while (added < tasks)
        writer.emit(addOf(random, ++added));
    writer.emit(commandOf(TCommand::Kind::start));
    if (events) {
        const int eventCount = 1 + tasks / 2;
        std::vector<int> at;
        const int span = static_cast<int>(std::min<std::int64_t>(ticksToFinish(writer.scheduler()), 100000));
        for (int i = 0; i < eventCount; ++i)
            at.push_back(random.between(1, span));
        std::sort(at.begin(), at.end());
        int now = 0;
        for (const int tick : at) {
            if (tick > now)
                writer.emit(ticksOf(tick - now));
            now = tick;
            emitEvent(writer, random, added);
        }
    }
    writer.tickUntilAllLeft();
    return writer.take();
}
