// The scenario reader the tool and the window share: every line checked on
// every reading, regular files only for the window, a reading that can be
// stopped.
#include "exitstatus.h"
#include "scenarioinput.h"

#include "gtestsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using TSources = TScenarioInput::TSources;

class ScenarioInput : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path()
            / ("scenarioinput-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& content) const
    {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Writes over the file's bytes in place, as another program would.
    static void overwrite(const std::string& path, const std::string& content)
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file << content;
    }

    std::filesystem::path folder_;
};

std::vector<TCommand::Kind> kindsPlayed(TScenarioInput& input)
{
    std::vector<TCommand::Kind> kinds;
    input.play([&](const TCommand& command) {
        kinds.push_back(command.kind);
        return true;
    });
    return kinds;
}

std::optional<int> statusThrown(const std::function<void()>& action)
{
    try {
        action();
    } catch (const TReplayFailure& failure) {
        return failure.status();
    }
    return std::nullopt;
}

} // namespace

TEST_F(ScenarioInput, CheckThenPlayGivesEveryCommandInOrder)
{
    TScenarioInput input(write("ab.scenario",
        "\xEF\xBB\xBF"
        "add A 3 10\n# comment\n\nstart\ntick 7"));
    input.check();
    EXPECT_EQ(kindsPlayed(input),
        (std::vector<TCommand::Kind> {TCommand::Kind::add, TCommand::Kind::start, TCommand::Kind::tick}));
}

// A file that changes after its check is checked again as it is played:
// it cannot pass the tick limit or slip in a bad line, and the failure is
// the one for a scenario that cannot be read.
struct TChangedLine : test_support::TNamedCase {
    const char* replacement;
    const char* message;
};

class ChangedAfterTheCheck : public ScenarioInput, public testing::WithParamInterface<TChangedLine> { };

TEST_P(ChangedAfterTheCheck, IsRefusedAsItIsPlayed)
{
    const std::string path = write("changing.scenario", "start\n# placeholder...\nstop\n");
    TScenarioInput input(path);
    input.check();
    overwrite(path, std::string("start\n") + GetParam().replacement);
    EXPECT_THROW_MSG(kindsPlayed(input), TReplayFailure, path + ":2: " + GetParam().message);
    EXPECT_EQ(statusThrown([&] { kindsPlayed(input); }), std::nullopt) << "the file is read to its end only once";
}

INSTANTIATE_TEST_SUITE_P(Lines, ChangedAfterTheCheck,
    testing::Values(TChangedLine {{"TicksPastTheLimit"}, "tick  2147483647", "такты сценария вместе больше 4194304"},
        TChangedLine {{"ABadLine"}, "frobnicate xxxxx", "неизвестная команда: frobnicate"}),
    test_support::TCaseName());

TEST_F(ScenarioInput, AChangedLineIsRefusedWithTheStatusOfAnUnreadableScenario)
{
    const std::string path = write("changing.scenario", "start\n# placeholder...\n");
    TScenarioInput input(path);
    input.check();
    overwrite(path, "start\ntick  2147483647");
    EXPECT_EQ(statusThrown([&] { kindsPlayed(input); }), std::optional<int>(replayUnreadable));
}

// The window's reading: only a regular file, refused with the reason
// before a byte is read; a FIFO with no writer must not block it.
struct TNotAFile : test_support::TNamedCase {
    const char* kind;
    const char* reason;
};

class NotARegularFile : public ScenarioInput, public testing::WithParamInterface<TNotAFile> { };

TEST_P(NotARegularFile, IsRefusedWithItsReason)
{
    std::string path = (folder_ / "not-a-file").string();
    const std::string kind = GetParam().kind;
    if (kind == "fifo")
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    else if (kind == "folder")
        std::filesystem::create_directory(path);
    else if (kind == "device")
        path = "/dev/zero";
    else if (kind == "link to a fifo") {
        ASSERT_EQ(::mkfifo((path + "-fifo").c_str(), 0600), 0);
        std::filesystem::create_symlink(path + "-fifo", path);
    }
    EXPECT_THROW_MSG(TScenarioInput(path, TSources::regularFileOnly), TReplayFailure, path + ": " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotARegularFile,
    testing::Values(TNotAFile {{"Fifo"}, "fifo", "это канал (FIFO), а открыть можно только обычный файл"},
        TNotAFile {{"LinkToAFifo"}, "link to a fifo", "это канал (FIFO), а открыть можно только обычный файл"},
        TNotAFile {{"Folder"}, "folder", "это папка"},
        TNotAFile {{"Device"}, "device", "это устройство, а открыть можно только обычный файл"},
        TNotAFile {{"Missing"}, "missing", "нет такого файла или папки"}),
    test_support::TCaseName());

// One reading that checks and plays: the lines before a bad one are
// played, then the bad one stops it with its line.
TEST_F(ScenarioInput, CheckAndPlayStopsAtTheFirstBadLine)
{
    const std::string path = write("bad.scenario", "add A 1 1\nstart\nfrobnicate\ntick 1\n");
    TScenarioInput input(path, TSources::regularFileOnly);
    EXPECT_EQ(input.size(), 34);
    int played = 0;
    EXPECT_THROW_MSG(input.checkAndPlay([&](const TCommand&) { return ++played, true; }, nullptr), TReplayFailure,
        path + ":3: неизвестная команда: frobnicate");
    EXPECT_EQ(played, 2);
}

// A player that stops (a full log) leaves the rest still checked.
TEST_F(ScenarioInput, LinesAfterThePlayerStoppedAreStillChecked)
{
    const std::string path = write("full.scenario", "start\ntick 1\ntick 99999999999\n");
    TScenarioInput input(path, TSources::regularFileOnly);
    int played = 0;
    EXPECT_THROW_MSG(input.checkAndPlay([&](const TCommand&) { return ++played, false; }, nullptr), TReplayFailure,
        path + ":3: такты сценария вместе больше 4194304");
    EXPECT_EQ(played, 1);
}

// The progress is told after each block; false from it stops the reading
// there, with nothing more played.
TEST_F(ScenarioInput, TheProgressCanStopTheReading)
{
    std::string content;
    while (content.size() < 3 * 65536)
        content += "start\n";
    TScenarioInput input(write("long.scenario", content), TSources::regularFileOnly);
    std::vector<std::int64_t> told;
    std::size_t played = 0;
    const bool read = input.checkAndPlay([&](const TCommand&) { return ++played, true; },
        [&](std::int64_t bytes) {
            told.push_back(bytes);
            return told.size() < 2;
        });
    EXPECT_FALSE(read);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_GT(told[1], told[0]);
    EXPECT_LT(told[1], static_cast<std::int64_t>(content.size()));
    EXPECT_LE(played * 6, static_cast<std::size_t>(told[1]));
}
