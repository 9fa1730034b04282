// The game binary with --input and --report: the drag reaches the player and the report says so.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

int RunGame(const std::string& args, std::string& output) {
    const std::string command = std::string(QUORVEL_GAME_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameBinaryInput, ScriptedDragMovesThePlayerAndTheReportShowsPlayerAndJoystick) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("quorvel-binary-input-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Down at frame 100, dragged two radii to the right and held to the end (frame 129): 28 frames
    // of full deflection to the right.
    std::ofstream(dir / "drag.json") << R"([{"frame": 100, "pointer": "down", "x": 500, "y": 300},
                                            {"frame": 102, "pointer": "move", "x": 800, "y": 300}])";
    std::string output;
    const int code = RunGame("--headless --frames 130 --fixed-dt 0.0166667 --screen 1280x720 --data " +
                                 (dir / "data").string() + " --input " + (dir / "drag.json").string() +
                                 " --report " + (dir / "report.json").string(),
                             output);
    ASSERT_EQ(code, 0) << output;
    std::ifstream in(dir / "report.json");
    const auto report = nlohmann::json::parse(in);
    ASSERT_TRUE(report["player"].is_object()) << report.dump(2);
    const auto position = report["player"]["position"];
    ASSERT_EQ(position.size(), 3u);
    // The player starts at (0, 0, -4) and walks at 7 units per second (configs/player_pile.json).
    EXPECT_NEAR(position[0].get<double>(), 28 * 7 / 60.0, 0.01);
    EXPECT_NEAR(position[1].get<double>(), 0.0, 1e-6);
    EXPECT_NEAR(position[2].get<double>(), -4.0, 1e-4);
    EXPECT_EQ(report["player"]["grounded"], true); // still on the ground tiles it starts on (x -6 ... 6)
    EXPECT_EQ(report["joystick"]["input"], nlohmann::json::array({1.0, 0.0}));

    // A broken script stops the binary before it starts, naming the place.
    std::ofstream(dir / "bad.json") << R"([{"frame": 3, "pointer": "press", "x": 1, "y": 2}])";
    output.clear();
    EXPECT_EQ(RunGame("--headless --frames 1 --input " + (dir / "bad.json").string(), output), 2);
    EXPECT_NE(output.find("bad.json: /0/pointer: expected \"down\", \"move\" or \"up\", found \"press\""),
              std::string::npos)
        << output;
    std::filesystem::remove_all(dir);
}

} // namespace
