#include "scenariocheck.h"

#include "scenario.h"

#include <algorithm>
#include <string>

std::optional<TCommand> TScenarioCheck::line(std::string_view text, int number)
{
    std::optional<TCommand> command = parseScenarioLine(text, number);
    if (!command || !deliversTicks(*command))
        return command;
    ticks_ += std::min<std::int64_t>(command->ticks, tickLimit_ + 1);
    if (ticks_ > tickLimit_)
        throw TScenarioError(number, "такты сценария вместе больше " + std::to_string(tickLimit_));
    return command;
}
