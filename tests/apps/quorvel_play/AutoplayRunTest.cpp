// Over three minutes of level_01 played by the automatic player through the game binary, from a fresh
// data folder: the round makes money, buys tiles, opens a lock, keeps its books, and the same seed
// plays the same round again.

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

Json Economy(const std::filesystem::path& report) {
    std::ifstream in(report);
    const Json document = Json::parse(in);
    return document.at("economy");
}

std::int64_t At(const Json& json, const char* key) {
    return json.at(key).get<std::int64_t>();
}

TEST(AutoplayRun, MinutesOfTheFirstLevelEarnBuyUnlockAndKeepTheBooks) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("quorvel-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string common = " --headless --fixed-dt 0.02 --seed 1";
    auto args = [&](const std::string& name, const char* extra) {
        return common + " " + extra + " --data " + (dir / (name + "-data")).string() + " --report " +
               (dir / (name + ".json")).string();
    };
    // The level as it starts (nobody touching it), and the same autoplayed round twice.
    GameRun start = Start(args("start", "--seconds 2"));
    // Short of the level's end (the automatic player completes it in four to five minutes).
    GameRun first = Start(args("first", "--autoplay --seconds 200"));
    GameRun second = Start(args("second", "--autoplay --seconds 200"));
    for (GameRun* run : {&start, &first, &second}) {
        Finish(*run);
        ASSERT_EQ(run->Status, 0) << run->Output;
    }
    const Json before = Economy(dir / "start.json");
    const Json after = Economy(dir / "first.json");
    ASSERT_TRUE(before.is_object()) << before;
    ASSERT_TRUE(after.is_object()) << after;
    const Json& tilesBefore = before.at("tiles");
    const Json& tilesAfter = after.at("tiles");
    ASSERT_GT(At(tilesBefore, "forSale"), 0) << before;
    ASSERT_GT(At(tilesBefore, "locked"), 0) << before;

    EXPECT_GT(At(after, "moneyEarned"), 0) << after;
    EXPECT_GE(At(tilesAfter, "ground") - At(tilesBefore, "ground"), 2) << after; // tiles bought
    EXPECT_LT(At(tilesAfter, "locked"), At(tilesBefore, "locked")) << after;     // a lock opened
    EXPECT_GT(At(after, "piecesCollected"), 0) << after;

    // The books: nothing lost, nothing made from nothing.
    EXPECT_EQ(At(after, "piecesSpawned"), At(after, "piecesOnWater") + At(after, "piecesCollected")) << after;
    EXPECT_EQ(At(after, "blocksSold"), At(after, "moneyEarned") + At(after, "moneyInFlight")) << after;
    EXPECT_EQ(At(after, "money"), At(before, "money") + At(after, "moneyEarned") - At(after, "moneySpent"))
        << after;
    EXPECT_GE(At(after, "money"), 0);
    EXPECT_GE(At(after, "garbage"), 0);

    EXPECT_EQ(Economy(dir / "second.json"), after);
    std::filesystem::remove_all(dir);
}

} // namespace
