/*
 * Turns scenario text into commands in three steps: the text is cut into lines, each line is split
 * into words, and the first word selects how the rest are read. Lines without words give no
 * command, yet they count in the line numbers that commands and errors carry. Priorities, action
 * counts and intervals are clamped, while tick counts and list lines below 0 are refused. The
 * first error ends the parse, and no partial list is returned.
 */
#include "scenario.h"

#include "decimal.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

constexpr std::int32_t maxActions = 1000000;
constexpr std::int32_t maxPriority = 1000;
constexpr std::int32_t maxInterval = 1000000;

// Splits a line into words at blanks; double quotes group blanks into a
// word, and a "#" outside them ends the line.
std::vector<std::string> wordsOf(std::string_view line, int lineNumber)
{
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word.empty() so that "" counts as a word: it gives an empty name and not a
    // missing argument.
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                word += line[++i];
            else if (c == '"')
                quoted = false;
            else
                word += c;
            continue;
        }
        // Also ends a word in progress: tick 5#x gives tick and 5, the latter pushed after the
        // loop.
        if (c == '#')
            break;
        // A carriage return counts as a blank, so lines ending in \r\n read the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        // A quote does not end the word: a"b c"d is the single word ab cd.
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

std::int32_t numberIn(const std::string& word, std::int32_t maximum, int line, const char* what)
{
    const std::optional<std::int32_t> value = parseDecimal(word);
    if (!value)
        throw TScenarioError(line, std::string(what) + ": не число: " + word);
    // Out of range is not an error here: with a maximum of 1000, 2500 becomes 1000 and -3 becomes
    // 0.
    return std::clamp(*value, 0, maximum);
}

// A count or a list line: a whole number, 0 or more.
std::int32_t countIn(const std::string& word, int line, const char* what)
{
    const std::optional<std::int32_t> value = parseDecimal(word);
    if (!value || *value < 0)
        throw TScenarioError(line, std::string(what) + ": ожидается целое число от 0: " + word);
    return *value;
}

void expectArguments(const std::vector<std::string>& words, std::size_t count, int line, const char* usage)
{
    // words[0] is the command itself, hence one more than the arguments.
    if (words.size() != count + 1)
        throw TScenarioError(line, std::string("ожидается: ") + usage);
}

TTimeOfDay timeIn(const std::string& word, int line)
{
    const auto field = [&](std::size_t at, int maximum) {
        const std::string part = word.substr(at, 2);
        // Both characters are known to be digits before std::stoi runs, so it cannot throw, and a
        // sign or blank is refused.
        const bool digits = part.size() == 2 && std::isdigit(static_cast<unsigned char>(part[0]))
            && std::isdigit(static_cast<unsigned char>(part[1]));
        const int value = digits ? std::stoi(part) : -1;
        if (value < 0 || value > maximum)
            throw TScenarioError(line, "время в виде чч:мм:сс: " + word);
        return value;
    };
    // Fixes the length first, so that `field` may take two characters at 0, 3 and 6. 9:05:00 is
    // refused; 09:05:00 gives 9, 5 and 0.
    if (word.size() != 8 || word[2] != ':' || word[5] != ':')
        throw TScenarioError(line, "время в виде чч:мм:сс: " + word);
    return {field(0, 23), field(3, 59), field(6, 59)};
}

void readEditField(TCommand& command, const std::string& word)
{
    // Only the first = divides: name=a=b sets the name to a=b. An empty value, as in name=, still
    // sets the name, unlike leaving the field out.
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos)
        throw TScenarioError(command.line, "ожидается поле=значение: " + word);
    const std::string key = word.substr(0, equals);
    const std::string value = word.substr(equals + 1);
    if (key == "name")
        command.newName = value;
    else if (key == "priority")
        command.newPriority = numberIn(value, maxPriority, command.line, "priority");
    else if (key == "actions")
        command.newActions = numberIn(value, maxActions, command.line, "actions");
    else if (key == "blocked") {
        if (value != "yes" && value != "no")
            throw TScenarioError(command.line, "blocked=yes или blocked=no: " + word);
        command.newBlocked = value == "yes";
    } else
        throw TScenarioError(command.line, "неизвестное поле: " + key);
}

TCommand commandOf(const std::vector<std::string>& words, int line)
{
    static const std::map<std::string, TCommand::Kind> kinds
        = {{"add", TCommand::Kind::add}, {"start", TCommand::Kind::start}, {"stop", TCommand::Kind::stop},
            {"pause", TCommand::Kind::pause}, {"remove", TCommand::Kind::remove}, {"edit", TCommand::Kind::edit},
            {"interval", TCommand::Kind::interval}, {"tick", TCommand::Kind::tick}, {"clock", TCommand::Kind::clock}};
    // `words` must not be empty; parseScenario calls this only for lines that have words.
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
        command.actions = numberIn(words[2], maxActions, line, "число действий");
        command.priority = numberIn(words[3], maxPriority, line, "приоритет");
        break;
    case TCommand::Kind::start:
    case TCommand::Kind::stop:
    case TCommand::Kind::pause: expectArguments(words, 0, line, words[0].c_str()); break;
    case TCommand::Kind::remove:
        expectArguments(words, 1, line, "remove СТРОКА");
        command.listLine = countIn(words[1], line, "строка списка");
        break;
    case TCommand::Kind::edit:
        // A list line alone is accepted and leaves every optional field unset. A field given twice
        // keeps its last value.
        if (words.size() < 2)
            throw TScenarioError(line, "ожидается: edit СТРОКА поле=значение...");
        command.listLine = countIn(words[1], line, "строка списка");
        for (std::size_t i = 2; i < words.size(); ++i)
            readEditField(command, words[i]);
        break;
    case TCommand::Kind::interval:
        expectArguments(words, 1, line, "interval МС");
        command.count = numberIn(words[1], maxInterval, line, "длительность");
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

} // namespace

std::vector<TCommand> parseScenario(std::string_view text)
{
    std::vector<TCommand> commands;
    int line = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++line;
        // find returns npos when the last line has no line break, and std::min turns that into the
        // end of the text. For "start\n\ntick 5" the lines begin at 0, 6 and 7, and the next
        // start, 14, ends the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::vector<std::string> words = wordsOf(text.substr(start, end - start), line);
        if (!words.empty())
            commands.push_back(commandOf(words, line));
        start = end + 1;
    }
    return commands;
}
