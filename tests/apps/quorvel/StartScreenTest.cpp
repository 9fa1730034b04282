// The first thing a player sees: the start scene through the real binary, offscreen.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/Image.h"
#include "tests/apps/quorvel/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using Engine::Render::Color;

const Color Water{0.12f, 0.71f, 0.78f, 1.0f};

float Distance(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

bool IsWhite(Color c) {
    return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
}

// White pixels inside the rectangle (fractions of the picture, y from the top).
int WhiteIn(const Engine::Render::Image& image, float left, float top, float right, float bottom) {
    int count = 0;
    for (int y = static_cast<int>(top * image.Height); y < static_cast<int>(bottom * image.Height); ++y)
        for (int x = static_cast<int>(left * image.Width); x < static_cast<int>(right * image.Width); ++x)
            if (IsWhite(image.At(x, y))) ++count;
    return count;
}

} // namespace

TEST(StartScreen, ShowsTheTitleAndTheLoadingDotsOnTheWaterAndReportsTheFirstFrame) {
    const fs::path dir = fs::path(QUORVEL_BINARY_DIR) / "render-test";
    fs::create_directories(dir);
    for (const std::string size : {"1280x720", "1080x2340"}) {
        const fs::path shot = dir / ("start_" + size + ".png");
        const fs::path report = dir / ("start_" + size + ".json");
        const fs::path data = dir / ("start_" + size + "_data");
        fs::remove(shot);
        // Half a second: well before the play scene comes.
        const GameProcess::Run run = GameProcess::Start(
            "--screen " + size + " --screenshot " + shot.string() + " --frames 30 --fixed-dt " +
            std::to_string(1.0 / 60.0) + " --data " + data.string() + " --report " + report.string());
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        std::cout << "start screen picture: " << shot.string() << "\n";

        std::ifstream in(report);
        const auto json = nlohmann::json::parse(in);
        EXPECT_EQ(json["activeScene"], "start") << size;
        // Counted from the process start, so within the run as the test saw it.
        ASSERT_TRUE(json["firstFrameMs"].is_number()) << json.dump();
        const double firstFrameMs = json["firstFrameMs"].get<double>();
        EXPECT_GT(firstFrameMs, 0.0) << size;
        EXPECT_LT(firstFrameMs, run.WallMs) << size;

        auto loaded = Engine::Render::LoadImage(shot);
        ASSERT_TRUE(loaded.Loaded) << loaded.Error;
        const Engine::Render::Image& image = *loaded.Loaded;
        // Water to every corner and edge.
        for (const auto& [x, y] : {std::pair{0.03f, 0.03f}, std::pair{0.97f, 0.03f}, std::pair{0.03f, 0.97f},
                                   std::pair{0.97f, 0.97f}, std::pair{0.5f, 0.9f}}) {
            const Color c = image.At(static_cast<int>(x * image.Width), static_cast<int>(y * image.Height));
            EXPECT_LT(Distance(c, Water), 0.08f)
                << size << " at " << x << ", " << y << ": " << c.r << " " << c.g << " " << c.b;
        }
        // The title a little above the middle, the dots a little below it, nothing white elsewhere.
        const int title = WhiteIn(image, 0.1f, 0.25f, 0.9f, 0.53f);
        const int dots = WhiteIn(image, 0.4f, 0.53f, 0.6f, 0.65f);
        const int total = WhiteIn(image, 0.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_GT(title, image.Width * image.Height / 400) << size;
        EXPECT_GT(dots, 50) << size;
        EXPECT_EQ(total, title + dots) << size;
    }
}
