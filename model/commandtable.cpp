#include "commandtable.h"

#include "commandlimits.h"
#include "decimal.h"
#include "scenarioerror.h"
#include "scenariowords.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

namespace {

// A decimal number clamped into `range`, however many digits it has.
std::int32_t numberIn(const std::string& word, TRange range, int line, const char* what)
{
    const std::optional<long long> value = parseSaturatingDecimal(word);
    if (!value)
        throw TScenarioError(line, std::string(what) + ": не число: " + word);
    return range.clamp(*value);
}

// A count or a list line: a whole number, 0 or more.
std::int64_t countIn(const std::string& word, int line, const char* what)
{
    const std::optional<long long> value = parseSaturatingDecimal(word);
    if (!value || *value < 0)
        throw TScenarioError(line, std::string(what) + ": ожидается целое число от 0: " + word);
    return *value;
}

TTimeOfDay timeIn(const std::string& word, int line)
{
    const auto field = [&](std::size_t at, int maximum) {
        const std::string part = word.substr(at, 2);
        const bool digits = part.size() == 2 && std::isdigit(static_cast<unsigned char>(part[0]))
            && std::isdigit(static_cast<unsigned char>(part[1]));
        const int value = digits ? std::stoi(part) : -1;
        if (value < 0 || value > maximum)
            throw TScenarioError(line, "время в виде чч:мм:сс: " + word);
        return value;
    };
    if (word.size() != 8 || word[2] != ':' || word[5] != ':')
        throw TScenarioError(line, "время в виде чч:мм:сс: " + word);
    return {field(0, 23), field(3, 59), field(6, 59)};
}

void readName(TCommand& command, const std::string& word)
{
    command.name = word;
}

void writeName(std::string& line, const TCommand& command)
{
    appendQuoted(line, command.name);
}

void readActions(TCommand& command, const std::string& word)
{
    command.actions = numberIn(word, boxRange::actions, command.line, "число действий");
}

void writeActions(std::string& line, const TCommand& command)
{
    line += std::to_string(command.actions);
}

void readPriority(TCommand& command, const std::string& word)
{
    command.priority = numberIn(word, boxRange::priority, command.line, "приоритет");
}

void writePriority(std::string& line, const TCommand& command)
{
    line += std::to_string(command.priority);
}

void readListLine(TCommand& command, const std::string& word)
{
    const std::int64_t line = countIn(word, command.line, "строка списка");
    command.listLine = static_cast<std::int32_t>(std::min<std::int64_t>(line, INT32_MAX));
}

void writeListLine(std::string& line, const TCommand& command)
{
    line += std::to_string(command.listLine);
}

void readMilliseconds(TCommand& command, const std::string& word)
{
    command.milliseconds = static_cast<std::uint32_t>(numberIn(word, boxRange::interval, command.line, "длительность"));
}

void writeMilliseconds(std::string& line, const TCommand& command)
{
    line += std::to_string(command.milliseconds);
}

void readTicks(TCommand& command, const std::string& word)
{
    command.ticks = countIn(word, command.line, "число тактов");
}

void writeTicks(std::string& line, const TCommand& command)
{
    line += std::to_string(command.ticks);
}

void readTime(TCommand& command, const std::string& word)
{
    command.time = timeIn(word, command.line);
}

void writeTime(std::string& line, const TCommand& command)
{
    line += formatTime(command.time, ":");
}

// One word after the command's own: what the usage calls it, how it is
// read into the command and written from it.
struct TArgument {
    std::string_view placeholder;
    void (*read)(TCommand& command, const std::string& word);
    void (*write)(std::string& line, const TCommand& command);
};

constexpr TArgument taskName {"ИМЯ", readName, writeName};
constexpr TArgument taskActions {"ДЕЙСТВИЙ", readActions, writeActions};
constexpr TArgument taskPriority {"ПРИОРИТЕТ", readPriority, writePriority};
constexpr TArgument listLine {"СТРОКА", readListLine, writeListLine};
constexpr TArgument intervalMs {"МС", readMilliseconds, writeMilliseconds};
constexpr TArgument tickCount {"N", readTicks, writeTicks};
constexpr TArgument clockTime {"чч:мм:сс", readTime, writeTime};

void readEditName(TTaskEdit& edit, const std::string& value, int)
{
    edit.name = value;
}

void writeEditName(std::string& line, const TTaskEdit& edit)
{
    if (edit.name) {
        line += " name=";
        appendQuoted(line, *edit.name);
    }
}

void readEditPriority(TTaskEdit& edit, const std::string& value, int line)
{
    edit.priority = numberIn(value, boxRange::priority, line, "priority");
}

void writeEditPriority(std::string& line, const TTaskEdit& edit)
{
    if (edit.priority)
        line += " priority=" + std::to_string(*edit.priority);
}

void readEditActions(TTaskEdit& edit, const std::string& value, int line)
{
    edit.actions = numberIn(value, boxRange::actions, line, "actions");
}

void writeEditActions(std::string& line, const TTaskEdit& edit)
{
    if (edit.actions)
        line += " actions=" + std::to_string(*edit.actions);
}

void readEditBlocked(TTaskEdit& edit, const std::string& value, int line)
{
    if (value != "yes" && value != "no")
        throw TScenarioError(line, "blocked=yes или blocked=no: blocked=" + value);
    edit.blocked = value == "yes";
}

void writeEditBlocked(std::string& line, const TTaskEdit& edit)
{
    if (edit.blocked)
        line += std::string(" blocked=") + (*edit.blocked ? "yes" : "no");
}

// One "field=value" word of an edit; written only when the edit holds it.
struct TEditField {
    std::string_view key;
    void (*read)(TTaskEdit& edit, const std::string& value, int line);
    void (*write)(std::string& line, const TTaskEdit& edit);
};

constexpr std::array<TEditField, 4> editFields {{
    {"name", readEditName, writeEditName},
    {"priority", readEditPriority, writeEditPriority},
    {"actions", readEditActions, writeEditActions},
    {"blocked", readEditBlocked, writeEditBlocked},
}};

void readEditField(TCommand& command, const std::string& word)
{
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos)
        throw TScenarioError(command.line, "ожидается поле=значение: " + word);
    const std::string key = word.substr(0, equals);
    const auto field = std::ranges::find(editFields, key, &TEditField::key);
    if (field == editFields.end())
        throw TScenarioError(command.line, "неизвестное поле: " + key);
    field->read(command.edit, word.substr(equals + 1), command.line);
}

constexpr std::array<TArgument, 3> addArguments {taskName, taskActions, taskPriority};
constexpr std::array<TArgument, 1> lineArguments {listLine};
constexpr std::array<TArgument, 1> intervalArguments {intervalMs};
constexpr std::array<TArgument, 1> tickArguments {tickCount};
constexpr std::array<TArgument, 1> clockArguments {clockTime};

// A command of the scenario language.
struct TCommandRow {
    TCommand::Kind kind;
    std::string_view word;
    std::span<const TArgument> arguments;
    bool editFields = false; // "field=value" words may follow the arguments
    std::int64_t ticks = 0; // what it delivers by itself
};

constexpr std::array<TCommandRow, 10> commandTable {{
    {TCommand::Kind::add, "add", addArguments},
    {TCommand::Kind::start, "start", {}},
    {TCommand::Kind::stop, "stop", {}},
    {TCommand::Kind::pause, "pause", {}},
    {TCommand::Kind::remove, "remove", lineArguments},
    {TCommand::Kind::edit, "edit", lineArguments, true},
    {TCommand::Kind::interval, "interval", intervalArguments},
    {TCommand::Kind::tick, "tick", tickArguments},
    {TCommand::Kind::clock, "clock", clockArguments},
    {TCommand::Kind::step, "step", {}, false, 1},
}};

// "add ИМЯ ДЕЙСТВИЙ ПРИОРИТЕТ", "edit СТРОКА поле=значение...".
std::string usageOf(const TCommandRow& row)
{
    std::string usage(row.word);
    for (const TArgument& argument : row.arguments) {
        usage += ' ';
        usage += argument.placeholder;
    }
    if (row.editFields)
        usage += " поле=значение...";
    return usage;
}

const TCommandRow* rowOf(std::string_view word)
{
    const auto row = std::ranges::find(commandTable, word, &TCommandRow::word);
    return row == commandTable.end() ? nullptr : &*row;
}

const TCommandRow& rowOf(TCommand::Kind kind)
{
    return *std::ranges::find(commandTable, kind, &TCommandRow::kind);
}

bool takes(const TCommandRow& row, std::size_t arguments)
{
    return row.editFields ? arguments >= row.arguments.size() : arguments == row.arguments.size();
}

} // namespace

TCommand commandOfWords(const std::vector<std::string>& words, int line)
{
    const TCommandRow* row = rowOf(words[0]);
    if (!row)
        throw TScenarioError(line, "неизвестная команда: " + words[0]);
    if (!takes(*row, words.size() - 1))
        throw TScenarioError(line, "ожидается: " + usageOf(*row));
    TCommand command;
    command.kind = row->kind;
    command.line = line;
    command.ticks = row->ticks;
    std::size_t word = 1;
    for (const TArgument& argument : row->arguments)
        argument.read(command, words[word++]);
    for (; word < words.size(); ++word)
        readEditField(command, words[word]);
    return command;
}

std::string scenarioLine(const TCommand& command)
{
    const TCommandRow& row = rowOf(command.kind);
    std::string line(row.word);
    for (const TArgument& argument : row.arguments) {
        line += ' ';
        argument.write(line, command);
    }
    if (row.editFields) {
        for (const TEditField& field : editFields)
            field.write(line, command.edit);
    }
    return line;
}
