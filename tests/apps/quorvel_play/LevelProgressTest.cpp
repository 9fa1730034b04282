// Levels through the game binary: the automatic player finishes level 1 from a fresh data folder,
// the Level complete screen comes up, "Next" (tapped through the pointer) brings level 2 in place of
// level 1, nothing of level 1 is left behind, and a restart of the binary starts in level 2.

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

using QuorvelPlay::Finish;
using QuorvelPlay::GameRun;
using QuorvelPlay::Start;

Json Read(const std::filesystem::path& report) {
    std::ifstream in(report);
    return Json::parse(in);
}

std::int64_t At(const Json& json, const char* key) {
    return json.at(key).get<std::int64_t>();
}

bool ScreenMade(const Json& report, int layer, int id) {
    for (const Json& screen : report.at("screens"))
        if (At(screen, "layer") == layer && At(screen, "id") == id) return true;
    return false;
}

TEST(LevelProgress, TheFirstLevelIsCompletedAndNextGoesOnToTheSecond) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("quorvel-levels-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string common = " --headless --fixed-dt 0.05 --seed 1";
    auto args = [&](const std::string& data, const std::string& report, const std::string& extra) {
        return common + " " + extra + " --data " + (dir / data).string() + " --report " +
               (dir / report).string();
    };
    // The played run, and level 2 as it starts on its own for comparison.
    GameRun played = Start(args("played", "played.json", "--autoplay --seconds 330"));
    GameRun fresh = Start(args("fresh", "fresh.json", "--level 2 --seconds 2"));
    for (GameRun* run : {&played, &fresh}) {
        Finish(*run);
        ASSERT_EQ(run->Status, 0) << run->Output;
    }
    const Json report = Read(dir / "played.json");
    const Json& level = report.at("level");
    ASSERT_TRUE(level.is_object()) << report;

    // Level 1 took the automatic player 4 to 8 game minutes; its screen came up; Next was pressed.
    ASSERT_EQ(level.at("history").size(), 1u) << level;
    const double seconds = level.at("history")[0].at("seconds").get<double>();
    EXPECT_EQ(At(level.at("history")[0], "number"), 1);
    EXPECT_GE(seconds, 4 * 60.0);
    EXPECT_LE(seconds, 8 * 60.0);
    EXPECT_TRUE(ScreenMade(report, 0, 2)) << report.at("screens");
    EXPECT_EQ(At(level, "number"), 2);
    EXPECT_EQ(At(level, "saved"), 1);
    EXPECT_FALSE(level.at("complete").get<bool>());
    EXPECT_EQ(At(level, "spawns"), 2);
    // The reward of level 1 went to the player's wallet with Next.
    EXPECT_EQ(report.at("wallets")[0].get<std::int64_t>(), 50);
    EXPECT_EQ(report.at("wallets")[1].get<std::int64_t>(), 0);

    // Level 1 is gone whole: its entities and its asset request went in the swap, and what is left
    // of levels is level 2 alone (its fixed entities as a fresh level 2 has them, plus the pieces
    // still floating and the bots bought since).
    EXPECT_EQ(At(level, "staleEntities"), 0);
    EXPECT_EQ(At(level, "assetRequests"), 1);
    EXPECT_GE(At(level, "cleanups"), 2);
    EXPECT_EQ(At(level, "handlesReleased"), 1);
    EXPECT_GT(At(level, "entitiesRemoved"), 49);
    const Json start = Read(dir / "fresh.json");
    const Json& economy = report.at("economy");
    const auto fixed = [](const Json& r) {
        return At(r.at("level"), "levelEntities") - At(r.at("economy"), "piecesOnWater") -
               static_cast<std::int64_t>(r.at("bots").size());
    };
    // Pieces flying into a vacuum are level entities no longer on the water: a few at most, far
    // fewer than level 1's 49 tiles, which are all gone.
    EXPECT_GE(fixed(report), fixed(start));
    EXPECT_LT(fixed(report) - fixed(start), 49);
    EXPECT_EQ(At(economy.at("tiles"), "garbage") + At(economy.at("tiles"), "forSale") +
                  At(economy.at("tiles"), "ground") + At(economy.at("tiles"), "locked"),
              81);
    // The books hold across the swap.
    EXPECT_EQ(At(economy, "piecesSpawned"), At(economy, "piecesOnWater") + At(economy, "piecesCollected"));

    // A restart of the binary on the same data starts in level 2.
    GameRun again = Start(args("played", "again.json", "--seconds 2"));
    Finish(again);
    ASSERT_EQ(again.Status, 0) << again.Output;
    const Json restarted = Read(dir / "again.json");
    EXPECT_EQ(At(restarted.at("level"), "saved"), 1);
    EXPECT_EQ(At(restarted.at("level"), "number"), 2);
    // The restored bots go on collecting: again a few pieces may be in flight, and no more.
    EXPECT_GE(fixed(restarted), fixed(start));
    EXPECT_LT(fixed(restarted) - fixed(start), 49);
    EXPECT_EQ(At(restarted.at("level"), "staleEntities"), 0);
    std::filesystem::remove_all(dir);
}

// The menu's Restart level, tapped like a finger (the menu button at the top right, then the
// button in the menu): the same level comes again, fresh, and the one played before is gone whole.
TEST(LevelProgress, RestartLevelFromTheMenuRespawnsTheSameLevel) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("quorvel-restart-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "taps.json") << R"([
        {"frame": 150, "pointer": "down", "x": 1190, "y": 660}, {"frame": 152, "pointer": "up", "x": 1190, "y": 660},
        {"frame": 190, "pointer": "down", "x": 640, "y": 424}, {"frame": 192, "pointer": "up", "x": 640, "y": 424}])";
    const std::string common = " --headless --fixed-dt 0.02 --seed 1 --frames 300";
    GameRun restarted = Start(common + " --input " + (dir / "taps.json").string() + " --data " +
                              (dir / "a").string() + " --report " + (dir / "restarted.json").string());
    GameRun untouched =
        Start(common + " --data " + (dir / "b").string() + " --report " + (dir / "untouched.json").string());
    for (GameRun* run : {&restarted, &untouched}) {
        Finish(*run);
        ASSERT_EQ(run->Status, 0) << run->Output;
    }
    const Json report = Read(dir / "restarted.json");
    const Json start = Read(dir / "untouched.json");
    ASSERT_TRUE(ScreenMade(report, 0, 1)) << "the menu did not open: " << report.at("screens");
    const Json& level = report.at("level");
    EXPECT_EQ(At(level, "spawns"), 2) << level;
    EXPECT_EQ(At(level, "saved"), 0);
    EXPECT_EQ(At(level, "staleEntities"), 0);
    EXPECT_EQ(At(level, "assetRequests"), 1);
    EXPECT_EQ(At(level, "handlesReleased"), 1);
    EXPECT_GT(At(level, "entitiesRemoved"), 49);
    EXPECT_EQ(report.at("economy").at("tiles"), start.at("economy").at("tiles"));
    EXPECT_EQ(report.at("screens").back().at("active"), false) << "the menu is closed again";
    std::filesystem::remove_all(dir);
}

} // namespace
