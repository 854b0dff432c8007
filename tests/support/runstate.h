#pragma once

#include <string>
#include <vector>

class TScheduler;
class TSession;
struct TCommand;

// The parts of a run that the undo tests compare as text, each written
// once, and the replay they compare the run against.
namespace test_support {

// The running task the window shows, and the interval:
// "shown=NAME|PRIORITY|REMAINING interval=MS".
std::string shownState(const TScheduler& scheduler);
// The listed tasks, a line each: "LINE|NAME|PRIORITY|ACTIONS|BLOCKED\n".
std::string taskListState(const TScheduler& scheduler);
// The four cells of a row of the log, joined by "|".
std::string logRowState(const TScheduler& scheduler, int row);

// Plays `commands` into `session` as the replay tool does, then stops the
// ticks, as every return to a step leaves them.
void replayForReturn(TSession& session, const std::vector<TCommand>& commands);

} // namespace test_support
