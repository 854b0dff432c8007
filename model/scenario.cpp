#include "scenario.h"

#include "commandlimits.h"
#include "decimal.h"
#include "quotedtext.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The character an escape inside quotes stands for, advancing `i` past it;
// a backslash before anything else stands for itself.
char unescaped(std::string_view line, std::size_t& i)
{
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    switch (next) {
    case '"':
    case '\\': ++i; return next;
    case 'n': ++i; return '\n';
    case 't': ++i; return '\t';
    case 'r': ++i; return '\r';
    case 'x':
        if (i + 3 < line.size() && hexDigit(line[i + 2]) >= 0 && hexDigit(line[i + 3]) >= 0) {
            const char c = static_cast<char>(hexDigit(line[i + 2]) * 16 + hexDigit(line[i + 3]));
            i += 3;
            return c;
        }
        return '\\';
    default: return '\\';
    }
}

// Splits a line into words at blanks; double quotes group blanks into a
// word, and a "#" outside them ends the line.
std::vector<std::string> wordsOf(std::string_view line, int lineNumber)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\')
                word += unescaped(line, i);
            else if (c == '"')
                quoted = false;
            else
                word += c;
            continue;
        }
        if (c == '#')
            break;
        if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '"')
            quoted = true;
        else
            word += c;
    }
    if (quoted)
        throw TScenarioError(lineNumber, "кавычка не закрыта");
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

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

std::int32_t listLineIn(const std::string& word, int line)
{
    return static_cast<std::int32_t>(std::min<std::int64_t>(countIn(word, line, "строка списка"), INT32_MAX));
}

void expectArguments(const std::vector<std::string>& words, std::size_t count, int line, const char* usage)
{
    if (words.size() != count + 1)
        throw TScenarioError(line, std::string("ожидается: ") + usage);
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

void readEditField(TCommand& command, const std::string& word)
{
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos)
        throw TScenarioError(command.line, "ожидается поле=значение: " + word);
    const std::string key = word.substr(0, equals);
    const std::string value = word.substr(equals + 1);
    if (key == "name")
        command.newName = value;
    else if (key == "priority")
        command.newPriority = numberIn(value, boxRange::priority, command.line, "priority");
    else if (key == "actions")
        command.newActions = numberIn(value, boxRange::actions, command.line, "actions");
    else if (key == "blocked") {
        if (value != "yes" && value != "no")
            throw TScenarioError(command.line, "blocked=yes или blocked=no: " + word);
        command.newBlocked = value == "yes";
    } else
        throw TScenarioError(command.line, "неизвестное поле: " + key);
}

TCommand commandOf(const std::vector<std::string>& words, int line)
{
    static const std::map<std::string, TCommand::Kind> kinds = {{"add", TCommand::Kind::add},
        {"start", TCommand::Kind::start}, {"stop", TCommand::Kind::stop}, {"pause", TCommand::Kind::pause},
        {"remove", TCommand::Kind::remove}, {"edit", TCommand::Kind::edit}, {"interval", TCommand::Kind::interval},
        {"tick", TCommand::Kind::tick}, {"clock", TCommand::Kind::clock}, {"step", TCommand::Kind::step}};
    const auto kind = kinds.find(words[0]);
    if (kind == kinds.end())
        throw TScenarioError(line, "неизвестная команда: " + words[0]);
    TCommand command;
    command.kind = kind->second;
    command.line = line;
    switch (command.kind) {
    case TCommand::Kind::add:
        expectArguments(words, 3, line, "add ИМЯ ДЕЙСТВИЙ ПРИОРИТЕТ");
        command.name = words[1];
        command.actions = numberIn(words[2], boxRange::actions, line, "число действий");
        command.priority = numberIn(words[3], boxRange::priority, line, "приоритет");
        break;
    case TCommand::Kind::start:
    case TCommand::Kind::stop:
    case TCommand::Kind::pause: expectArguments(words, 0, line, words[0].c_str()); break;
    case TCommand::Kind::step:
        expectArguments(words, 0, line, "step");
        command.count = 1;
        break;
    case TCommand::Kind::remove:
        expectArguments(words, 1, line, "remove СТРОКА");
        command.listLine = listLineIn(words[1], line);
        break;
    case TCommand::Kind::edit:
        if (words.size() < 2)
            throw TScenarioError(line, "ожидается: edit СТРОКА поле=значение...");
        command.listLine = listLineIn(words[1], line);
        for (std::size_t i = 2; i < words.size(); ++i)
            readEditField(command, words[i]);
        break;
    case TCommand::Kind::interval:
        expectArguments(words, 1, line, "interval МС");
        command.count = numberIn(words[1], boxRange::interval, line, "длительность");
        break;
    case TCommand::Kind::tick:
        expectArguments(words, 1, line, "tick N");
        command.count = countIn(words[1], line, "число тактов");
        break;
    case TCommand::Kind::clock:
        expectArguments(words, 1, line, "clock чч:мм:сс");
        command.time = timeIn(words[1], line);
        break;
    }
    return command;
}

// Quoted, with every character that would end the word or the line escaped.
void appendQuoted(std::string& out, std::string_view text)
{
    appendQuoted(out, text, TControlEscape::hexByte);
}

const char* yesNo(bool value)
{
    return value ? "yes" : "no";
}

std::string editLine(const TCommand& command)
{
    std::string line = "edit " + std::to_string(command.listLine);
    if (command.newName) {
        line += " name=";
        appendQuoted(line, *command.newName);
    }
    if (command.newPriority)
        line += " priority=" + std::to_string(*command.newPriority);
    if (command.newActions)
        line += " actions=" + std::to_string(*command.newActions);
    if (command.newBlocked)
        line += std::string(" blocked=") + yesNo(*command.newBlocked);
    return line;
}

} // namespace

std::optional<TCommand> parseScenarioLine(std::string_view text, int line)
{
    if (line == 1 && text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const std::vector<std::string> words = wordsOf(text, line);
    if (words.empty())
        return std::nullopt;
    return commandOf(words, line);
}

std::vector<TCommand> parseScenario(std::string_view text)
{
    std::vector<TCommand> commands;
    int line = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++line;
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (std::optional<TCommand> command = parseScenarioLine(text.substr(start, end - start), line))
            commands.push_back(std::move(*command));
        start = end + 1;
    }
    return commands;
}

std::optional<TCommand> TScenarioReader::next()
{
    while (std::getline(in_, text_)) {
        if (std::optional<TCommand> command = parseScenarioLine(text_, ++line_))
            return command;
    }
    return std::nullopt;
}

std::string scenarioLine(const TCommand& command)
{
    std::string line;
    switch (command.kind) {
    case TCommand::Kind::add:
        line = "add ";
        appendQuoted(line, command.name);
        return line + " " + std::to_string(command.actions) + " " + std::to_string(command.priority);
    case TCommand::Kind::start: return "start";
    case TCommand::Kind::stop: return "stop";
    case TCommand::Kind::pause: return "pause";
    case TCommand::Kind::remove: return "remove " + std::to_string(command.listLine);
    case TCommand::Kind::edit: return editLine(command);
    case TCommand::Kind::interval: return "interval " + std::to_string(command.count);
    case TCommand::Kind::tick: return "tick " + std::to_string(command.count);
    case TCommand::Kind::clock: return "clock " + formatTime(command.time, ":");
    case TCommand::Kind::step: return "step";
    }
    return line;
}
