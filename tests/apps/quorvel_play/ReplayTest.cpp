// Recordings through the game binary: an autoplayed round recorded with --record and played back
// with --replay reaches the same end state (the report's "stateHash") every time, with a fixed
// frame time and with the frame times of a paced run.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/apps/quorvel_play/GameRun.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

using QuorvelPlay::Finish;
using QuorvelPlay::GameRun;
using QuorvelPlay::Start;

Json Read(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

class Replay : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("quorvel-replay-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    std::string Path(const std::string& name) const { return (_dir / name).string(); }

    // Records `args` into rec.json, replays it twice side by side (and once more with `shorter`
    // frames), and checks the replays agree with each other and with the recorded run.
    void RecordAndReplay(const std::string& args) {
        GameRun recorded = Start(args + " --autoplay --data " + Path("data") + " --record " +
                                 Path("rec.json") + " --report " + Path("recorded.json"));
        Finish(recorded);
        ASSERT_EQ(recorded.Status, 0) << recorded.Output;
        const Json recording = Read(_dir / "rec.json");
        ASSERT_GT(recording.at("events").size(), 20u) << "the automatic player's taps are recorded";
        const auto frames = recording.at("frames").get<std::int64_t>();
        GameRun first = Start("--headless --replay " + Path("rec.json") + " --report " + Path("first.json"));
        GameRun second =
            Start("--headless --replay " + Path("rec.json") + " --report " + Path("second.json"));
        GameRun shorter = Start("--headless --replay " + Path("rec.json") + " --frames " +
                                std::to_string(frames - 30) + " --report " + Path("shorter.json"));
        for (GameRun* run : {&first, &second, &shorter}) {
            Finish(*run);
            ASSERT_EQ(run->Status, 0) << run->Output;
        }
        const Json original = Read(_dir / "recorded.json");
        const Json a = Read(_dir / "first.json");
        const Json b = Read(_dir / "second.json");
        ASSERT_EQ(a.at("stateHash").get<std::string>().size(), 16u) << a;
        EXPECT_EQ(a.at("stateHash"), b.at("stateHash"));
        // The automatic player only reads the game and moves the pointer: the recorded run itself
        // ends in the same state.
        EXPECT_EQ(a.at("stateHash"), original.at("stateHash"));
        EXPECT_EQ(a.at("frames"), original.at("frames"));
        EXPECT_EQ(a.at("gameSeconds"), original.at("gameSeconds"));
        EXPECT_EQ(a.at("economy"), original.at("economy"));
        EXPECT_EQ(a.at("player"), original.at("player"));
        // Half a second less play is another state.
        EXPECT_NE(Read(_dir / "shorter.json").at("stateHash"), a.at("stateHash"));
    }

    fs::path _dir;
};

TEST_F(Replay, TwoMinutesOfAutoplayAtAFixedFrameTimeReplayToTheSameState) {
    RecordAndReplay("--headless --fixed-dt 0.0167 --seconds 120 --seed 5");
    const Json economy = Read(_dir / "first.json").at("economy");
    EXPECT_GT(economy.at("blocksSold").get<int>(), 0) << economy;
}

TEST_F(Replay, APacedRunReplaysWithItsOwnFrameTimes) {
    // Real frame times: each differs a little, and the recording keeps every one.
    RecordAndReplay("--headless --frames 150 --seed 9");
    const Json recording = Read(_dir / "rec.json");
    EXPECT_TRUE(recording.at("fixedDt").is_null());
    EXPECT_EQ(recording.at("frameTimes").size(), 150u);
}

TEST_F(Replay, ARecordingFixesWhatTheCommandLineCannotChange) {
    GameRun recorded = Start("--headless --fixed-dt 0.02 --frames 5 --data " + Path("data") + " --record " +
                             Path("rec.json"));
    Finish(recorded);
    ASSERT_EQ(recorded.Status, 0) << recorded.Output;
    for (const std::string extra : {"--autoplay", "--seed 3", "--fixed-dt 0.01"}) {
        GameRun run = Start("--headless --replay " + Path("rec.json") + " " + extra);
        Finish(run);
        EXPECT_EQ(run.Status, 2) << extra;
        EXPECT_NE(run.Output.find("the recording fixes it"), std::string::npos) << run.Output;
    }
    std::ofstream(_dir / "bad.json")
        << R"({"recording": 1, "seed": 1, "frames": 3, "screen": "1280x720", "events": []})";
    GameRun bad = Start("--headless --replay " + Path("bad.json"));
    Finish(bad);
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Output.find("/frameTimes: expected one frame time per frame"), std::string::npos)
        << bad.Output;
}

} // namespace
