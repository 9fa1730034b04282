// A windowed start on a machine without a display, as a new user on a server would try it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "tests/apps/quorvel/GameProcess.h"

TEST(NoDisplay, WindowedStartSaysSoAndWritesTheScreenshot) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("quorvel-nodisplay-" + std::to_string(::getpid()));
    fs::remove_all(data);
    // Where the game writes it: beside the binary, as the README tells the player.
    const fs::path shot = fs::path(QUORVEL_GAME_BINARY).parent_path() / "screenshot.png";
    fs::remove(shot);

    // Neither X11 nor Wayland, and SDL left to pick its video driver itself.
    const GameProcess::Run run = GameProcess::Start("--frames 3 --data " + data.string(),
                                                    "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_NE(run.Output.find("no display"), std::string::npos) << run.Output;
    // It names the driver SDL fell back to, so the player knows why.
    EXPECT_TRUE(run.Output.find("\"offscreen\" video driver") != std::string::npos ||
                run.Output.find("\"dummy\" video driver") != std::string::npos)
        << run.Output;
    EXPECT_NE(run.Output.find(shot.string()), std::string::npos) << run.Output;
    ASSERT_TRUE(fs::exists(shot)) << run.Output;
    EXPECT_GT(fs::file_size(shot), 1000u);
    fs::remove_all(data);
}
