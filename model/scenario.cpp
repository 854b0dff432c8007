#include "scenario.h"

#include "scenariowords.h"

#include <algorithm>

std::optional<TCommand> parseScenarioLine(std::string_view text, int line)
{
    if (line == 1 && text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const std::vector<std::string> words = wordsOf(text, line);
    if (words.empty())
        return std::nullopt;
    return commandOfWords(words, line);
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
