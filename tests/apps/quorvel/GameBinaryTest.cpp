// Runs the real game binary as a player or CI would.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

// ExitCode keeps its -1 when the pipe could not be opened or the shell did not exit normally, so
// it can't be mistaken for the 0, 1 or 2 that the tests expect.
struct GameRun {
    int ExitCode = -1;
    std::string Output;
};

// Runs the binary through a shell, which splits args at spaces, so one string carries the whole
// flag list. The call blocks until the game has ended, so its files can be read as soon as this
// returns.
GameRun RunGame(const std::string& args) {
    // popen captures standard output only; the redirect sends error lines down the same pipe,
    // where the tests for refused flags look for them.
    const std::string command = std::string(QUORVEL_GAME_BINARY) + " " + args + " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    // A line longer than 511 characters arrives in several pieces, and appending them joins it
    // again. Reading to the end before pclose lets the game finish writing.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.Output += buffer;
    // pclose gives a wait status, not the exit code itself, so the code has to be unpacked with
    // the macros below.
    const int status = pclose(pipe);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The name keeps the tests of one process apart and the process id keeps parallel processes apart.
// Anything left by an earlier process with the same id is cleared first, so the folder starts
// empty. Callers remove it themselves.
std::filesystem::path TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("quorvel-app-test-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

TEST(GameBinary, HeadlessFixedStepRunWritesTheReport) {
    const auto dir = TempDir("report");
    const auto report = dir / "r.json";
    const GameRun run = RunGame("--headless --frames 30 --fixed-dt 0.02 --seed 1 --data " + (dir / "data").string() +
                            " --report " + report.string());
    // Stops here if the run failed: parsing a report that was never written would throw and hide
    // the game's own output.
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    std::ifstream in(report);
    const auto json = nlohmann::json::parse(in);
    EXPECT_EQ(json["frames"], 30);
    // 30 frames of 0.02 s make 0.6 s; the tolerance absorbs the rounding of a step that has no
    // exact binary form.
    EXPECT_NEAR(json["gameSeconds"].get<double>(), 0.6, 1e-6);
    EXPECT_TRUE(json["activeScene"].is_string());
    EXPECT_EQ(json["entities"], 0);
    for (const char* key : {"median", "p99", "max"}) EXPECT_GE(json["frameMs"][key].get<double>(), 0.0) << key;
    // The test creates only the outer folder, so the game must have made "data" itself along with
    // its store.
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "prefs.sqlite"));
    std::filesystem::remove_all(dir);
}

// One second at 0.05 s a step is 20 frames. The limit follows game time, so the count is the same
// however fast the machine runs.
TEST(GameBinary, SecondsCountGameTime) {
    const auto dir = TempDir("seconds");
    const GameRun run = RunGame("--headless --seconds 1 --fixed-dt 0.05 --data " + dir.string() + " --report " +
                            (dir / "r.json").string());
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    std::ifstream in(dir / "r.json");
    const auto json = nlohmann::json::parse(in);
    EXPECT_EQ(json["frames"], 20);
    std::filesystem::remove_all(dir);
}

// The output is compared whole, final newline included, so one extra log line before or after the
// message fails the test.
TEST(GameBinary, BadFlagsPrintOneLineAndFail) {
    const GameRun unknown = RunGame("--headless --warp 9");
    EXPECT_EQ(unknown.ExitCode, 2);
    EXPECT_EQ(unknown.Output, "quorvel: unknown option \"--warp\" (see --help)\n");
    const GameRun bad = RunGame("--headless --frames many");
    EXPECT_EQ(bad.ExitCode, 2);
    EXPECT_EQ(bad.Output, "quorvel: --frames: expected a whole number of frames (0 or more), got \"many\"\n");
}

TEST(GameBinary, StartSceneHandsOverToThePlaySceneAfterItsDelay) {
    const auto dir = TempDir("start");
    // Each call is a new process that starts from the first scene again, though all three share
    // one data folder.
    auto activeAfter = [&](const std::string& seconds) {
        const GameRun run = RunGame("--headless --seconds " + seconds + " --fixed-dt 0.01 --data " + dir.string() +
                                    " --report " + (dir / "r.json").string());
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda has to
        // return a string.
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        std::ifstream in(dir / "r.json");
        return nlohmann::json::parse(in)["activeScene"].get<std::string>();
    };
    // At 0.01 s a step these are 85 and 95 frames, so the handover must fall between the two; the
    // 3 s run shows that the play scene stays.
    EXPECT_EQ(activeAfter("0.85"), "start");
    EXPECT_EQ(activeAfter("0.95"), "play");
    EXPECT_EQ(activeAfter("3"), "play");
    std::filesystem::remove_all(dir);
}

TEST(GameBinary, ReportShowsTheSavedWalletBalances) {
    const auto dir = TempDir("wallets");
    {
        // Seed the store the way a previous session would have left it.
        const GameRun seed = RunGame("--headless --frames 1 --fixed-dt 0.02 --data " + dir.string());
        ASSERT_EQ(seed.ExitCode, 0) << seed.Output;
        // Needs the sqlite3 command-line tool on the path. OR REPLACE also covers a key that the
        // first run has already stored.
        const std::string sql = "sqlite3 " + (dir / "prefs.sqlite").string() +
                                " \"INSERT OR REPLACE INTO prefs(key, value) VALUES('c_wallet_0', 1234567), "
                                "('c_wallet_1', 50)\" 2>&1";
        ASSERT_EQ(std::system(sql.c_str()), 0);
    }
    // 1.5 s is past the handover to the play scene, which comes before 0.95 s.
    const GameRun run = RunGame("--headless --seconds 1.5 --fixed-dt 0.02 --data " + dir.string() + " --report " +
                                (dir / "r.json").string());
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    std::ifstream in(dir / "r.json");
    const auto json = nlohmann::json::parse(in);
    // The round reward (wallet 1) is not loaded at start-up: it begins every launch at 0.
    EXPECT_EQ(json["wallets"], nlohmann::json::parse("[1234567, 0, 0]"));
    std::filesystem::remove_all(dir);
}

TEST(GameBinary, ScreenshotModeWritesAPngWithNoDisplay) {
    const auto dir = TempDir("shot");
    const auto png = dir / "frame.png";
    const GameRun run = RunGame("--screenshot " + png.string() + " --frames 5 --fixed-dt 0.02 --screen 320x180 --data " +
                                dir.string());
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    std::ifstream in(png, std::ios::binary);
    // Filled with zero bytes, so a missing or shorter file can't match the eight-byte PNG
    // signature.
    std::string signature(8, '\0');
    in.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    std::filesystem::remove_all(dir);
}

TEST(GameBinary, ShippedAssetsPassTheChecker) {
    const GameRun run = RunGame("--check-assets");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
}

// Input the binary cannot use, and pictures it cannot deliver: one line naming the flag, the file
// and the reason, and a failing exit; never an abort, a runaway read or a picture reported as made.
TEST(GameBinary, UnusableInputAndScreenshotsFailWithOneLine) {
    const auto dir = TempDir("refusals");
    // 1e400 is beyond the largest double, about 1.8e308, and its first digit is byte 39 of this
    // text, the place the expected message names.
    std::ofstream(dir / "overflow.json") << "[{\"frame\": 1, \"pointer\": \"down\", \"x\": 1e400, \"y\": 2}]";
    const std::string common = " --frames 3 --fixed-dt 0.02 --data " + dir.string();
    // Exit 2 stands for input or flags that are refused, 1 for a picture that can't be made.
    // /dev/zero never ends, and /dev/full can be opened but fails writes as a full disk would.
    const struct {
        std::string Args;
        int Exit;
        std::string Line;
    } cases[] = {
        {"--headless --input /dev/zero", 2, "quorvel: --input: /dev/zero: larger than 16 MB"},
        {"--headless --input " + (dir / "overflow.json").string(), 2,
         "quorvel: --input: " + (dir / "overflow.json").string() +
             ": invalid JSON at byte 39 (line 1, column 39)"},
        {"--screenshot /dev/full --screen 320x180", 1,
         "quorvel: --screenshot: /dev/full: cannot write the PNG"},
        {"--screenshot " + (dir / "huge.png").string() + " --screen 16384x16384", 1, "quorvel: --screen: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args);
        const GameRun run = RunGame(c.Args + common);
        EXPECT_EQ(run.ExitCode, c.Exit) << run.Output;
        // Searching backwards from position 0 can only match at the start, so this checks a
        // prefix; the rest of the line is left open.
        EXPECT_EQ(run.Output.rfind(c.Line, 0), 0u) << run.Output;
        EXPECT_EQ(std::count(run.Output.begin(), run.Output.end(), '\n'), 1) << run.Output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "huge.png"));
    std::filesystem::remove_all(dir);
}
