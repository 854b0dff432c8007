#include "runstate.h"

#include "scenarioplayer.h"
#include "session.h"

namespace test_support {

std::string shownState(const TScheduler& scheduler)
{
    return "shown=" + scheduler.shownName() + "|" + std::to_string(scheduler.shownPriority()) + "|"
        + std::to_string(scheduler.shownRemaining()) + " interval=" + std::to_string(scheduler.interval());
}

std::string taskListState(const TScheduler& scheduler)
{
    std::string state;
    const TTaskList& tasks = scheduler.tasks();
    for (int line = 0; line < tasks.count(); ++line) {
        const TTask& task = *tasks.taskAt(line);
        state += tasks.textAt(line) + "|" + task.name + "|" + std::to_string(task.priority) + "|"
            + std::to_string(task.opCount) + "|" + std::to_string(task.blocked) + "\n";
    }
    return state;
}

std::string logRowState(const TScheduler& scheduler, int row)
{
    std::string state;
    for (int column = 0; column < 4; ++column)
        state += scheduler.log().cell(column, row) + (column < 3 ? "|" : "");
    return state;
}

void replayForReturn(TSession& session, const std::vector<TCommand>& commands)
{
    TScenarioPlayer player(session, [](int, const std::string&) {});
    for (const TCommand& command : commands)
        player.perform(command);
    session.stopForReturn();
}

} // namespace test_support
