#include "exercisegenerator.h"

#include "replayrun.h"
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

// Writes each command as a scenario line and plays it, so that the events
// it picks next see the list as the replay will.
class TWriter {
public:
    TWriter() : replay_([](int, const std::string&) {}) { }

    void emit(const TCommand& command)
    {
        text_ += scenarioLine(command) + "\n";
        replay_.perform(command);
    }
    void comment(const std::string& line) { text_ += "# " + line + "\n"; }
    // Ticks one at a time until every task has left, and writes them as one line.
    void tickUntilAllLeft()
    {
        std::int64_t ticks = 0;
        TCommand one = commandOf(TCommand::Kind::tick);
        one.count = 1;
        while (scheduler().tasks().count() > 0 || scheduler().running()) {
            replay_.perform(one);
            ++ticks;
        }
        if (ticks > 0)
            text_ += "tick " + std::to_string(ticks) + "\n";
    }
    const TScheduler& scheduler() const { return replay_.scheduler(); }
    std::string take() { return std::move(text_); }

private:
    TReplay replay_;
    std::string text_;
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

TCommand ticksOf(std::int64_t count)
{
    TCommand tick = commandOf(TCommand::Kind::tick);
    tick.count = count;
    return tick;
}

// One event on the list as it stands; none when the list is empty and the
// event needs a line.
void emitEvent(TWriter& writer, TSplitMix64& random, int& added)
{
    const int listed = writer.scheduler().tasks().count();
    const int kind = random.between(0, 5);
    if (kind == 5 || listed == 0) {
        writer.emit(addOf(random, ++added));
        return;
    }
    TCommand command = commandOf(TCommand::Kind::edit);
    command.listLine = random.between(0, listed - 1);
    switch (kind) {
    case 0: command = commandOf(TCommand::Kind::pause); break;
    case 1: command.newBlocked = true; break;
    case 2: command.newBlocked = false; break;
    case 3: command.newPriority = random.between(0, 5); break;
    default: command.kind = TCommand::Kind::remove; break;
    }
    writer.emit(command);
}

// About the ticks every listed task needs to leave: its actions, the tick
// that removes it, and one for an interruption.
std::int64_t ticksToFinish(const TScheduler& scheduler)
{
    std::int64_t ticks = 2;
    scheduler.tasks().forEachTask([&](const TTask& task) { ticks += std::max(task.opCount, 0) + 2; });
    return ticks;
}

const char* tasksWord(int count)
{
    if (count % 10 == 1 && count % 100 != 11)
        return "задача";
    if (count % 10 >= 2 && count % 10 <= 4 && (count % 100 < 12 || count % 100 > 14))
        return "задачи";
    return "задач";
}

} // namespace

std::string generateScenario(int tasks, std::uint64_t seed, bool events)
{
    TSplitMix64 random(seed);
    TWriter writer;
    writer.comment("Упражнение: " + std::to_string(tasks) + " " + tasksWord(tasks) + ", зерно " + std::to_string(seed)
        + (events ? ", с событиями" : ""));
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
