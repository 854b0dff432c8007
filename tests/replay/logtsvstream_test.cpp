// The log's TSV made beside the replay, on a thread of its own, against the
// same log written whole afterwards: the same bytes for runs of every shape,
// and a failure on the way is an error at the end, never a short log.
#include "logtsvstream.h"
#include "outputs.h"
#include "replayrun.h"
#include "scenario.h"

#include "failingallocator.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

std::string wholeLogOf(const TReplay& replay)
{
    std::ostringstream whole;
    writeLogTsv(replay, whole);
    return whole.str();
}

struct TStreamCase {
    const char* name;
    std::string scenario;
};

std::string manyTasks(int tasks, int ticks)
{
    std::string scenario;
    for (int i = 0; i < tasks; ++i)
        scenario += "add T" + std::to_string(i) + " 1000000 " + std::to_string(1 + i % 1000) + '\n';
    return scenario + "start\ntick " + std::to_string(ticks) + '\n';
}

class StreamedLog : public testing::TestWithParam<TStreamCase> { };

TEST_P(StreamedLog, IsTheLogWrittenWholeAfterwards)
{
    TReplay replay([](int, const std::string&) {});
    std::ostringstream streamed;
    TLogTsvStream stream(replay, streamed);
    replay.addObserver(&stream);
    replay.run(parseScenario(GetParam().scenario));
    stream.finish();
    EXPECT_EQ(streamed.str(), wholeLogOf(replay));
}

// Ticks of one row each, of many rows, of changing numbers of rows; names
// renamed and reused, tasks removed, ticks on an empty list, a full log.
INSTANTIATE_TEST_SUITE_P(Runs, StreamedLog,
    testing::Values(TStreamCase {"nothing", "add A 3 1\n"},
        TStreamCase {"oneRowTicks", "add A 1000000 1\nstart\ntick 3000\n"},
        TStreamCase {"manyRowTicks", manyTasks(300, 40)},
        TStreamCase {
            "changingRows", "add A 5 1\nstart\ntick 600\nadd B 700 2\ntick 700\nadd C 800 3\nremove 1\ntick 900\n"},
        TStreamCase {"renamed",
            manyTasks(200, 5) + "edit 1 name=Новое\ntick 4\nedit 1 name=T0\nedit 2 name=\"a\\tb\"\ntick 700\n"},
        TStreamCase {"emptyListBetween", "add A 2 1\nstart\ntick 5\ntick 700\nadd B 600 4\ntick 800\n"},
        TStreamCase {"fullLog", manyTasks(1000, 1100)}),
    [](const testing::TestParamInfo<TStreamCase>& info) { return info.param.name; });

// Each allocation of the replay's thread in turn fails once, among them the
// ones that hand rows over to the text; the session does not pass on an
// observer's exceptions, so only finish() can tell of such a failure.
TEST(StreamedLogRunningOutOfMemory, EndsInAnErrorOrTheWholeLog)
{
    const std::vector<TCommand> before = parseScenario(manyTasks(40, 0));
    const std::vector<TCommand> ticks = parseScenario("tick 60\nedit 3 name=Другое\ntick 60\n");
    int failedAtFinish = 0;
    for (long successes = 0; successes < 400; successes += 3) {
        TReplay replay([](int, const std::string&) {});
        std::ostringstream streamed;
        TLogTsvStream stream(replay, streamed);
        replay.addObserver(&stream);
        replay.run(before);
        failing_allocator::failOnceAfter(successes);
        try {
            replay.run(ticks);
        } catch (const std::bad_alloc&) {
        }
        failing_allocator::disarm();
        try {
            stream.finish();
        } catch (const std::bad_alloc&) {
            ++failedAtFinish;
            continue;
        }
        EXPECT_EQ(streamed.str(), wholeLogOf(replay)) << "after " << successes << " allocations";
    }
    EXPECT_GT(failedAtFinish, 0) << "no failure reached the rows' hand-over";
}

TEST(StreamedLogAbandoned, MakesNoMoreTextAndCannotBeFinished)
{
    TReplay replay([](int, const std::string&) {});
    std::ostringstream streamed;
    TLogTsvStream stream(replay, streamed);
    replay.addObserver(&stream);
    replay.run(parseScenario(manyTasks(500, 100)));
    stream.abandon();
    const std::string atAbandon = streamed.str();
    replay.run(parseScenario("tick 100\n"));
    EXPECT_EQ(streamed.str(), atAbandon);
    EXPECT_EQ(wholeLogOf(replay).compare(0, atAbandon.size(), atAbandon), 0);
    EXPECT_THROW(stream.finish(), std::logic_error);
}

} // namespace
