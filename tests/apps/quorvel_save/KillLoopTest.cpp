// The game binary plays (the automatic player) and is killed with SIGKILL at random moments, fifty
// times over one data folder. After every kill the store must be intact, and the next start must
// restore exactly the round the store holds: the previous save or the new one, never a mix, never
// nothing once a round was saved.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/apps/quorvel_save/SaveSession.h"

namespace {

using Json = nlohmann::json;

constexpr int Kills = 50;
constexpr std::int64_t StartMoney = 30; // configs/game.json

// Starts the game binary with `args`, its output to `output` (thrown away when empty).
pid_t Launch(const std::vector<std::string>& args, const std::string& output = "/dev/null") {
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen(output.c_str(), "w", stdout);
        std::freopen(output.c_str(), "a", stderr);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(QUORVEL_GAME_BINARY));
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(QUORVEL_GAME_BINARY, argv.data());
        _exit(127);
    }
    return pid;
}

int ExitCode(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the store holds, read as any tool would: the integrity check's verdict and the round.
struct StoreState {
    std::string Integrity;
    std::optional<Json> Round;
    int Level = 0; // the preferences' level number
};

StoreState ReadStore(const std::filesystem::path& file) {
    StoreState state;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.Integrity = std::string("cannot open: ") + sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        return state;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        state.Integrity = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    if (sqlite3_prepare_v2(db, "SELECT version, data FROM saved_records WHERE name = 'round'", -1, &statement,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        EXPECT_EQ(sqlite3_column_int(statement, 0), 1);
        state.Round = Json::parse(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    }
    sqlite3_finalize(statement);
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'zd_current_level'", -1, &statement,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        state.Level = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return state;
}

TEST(KillLoop, EveryKillLeavesAnIntactStoreWhoseRoundTheNextStartRestores) {
    const auto dir = SaveTesting::ScratchFolder("kill-loop");
    const auto data = dir / "data";
    const auto report = dir / "report.json";
    std::filesystem::create_directories(dir);
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("kill times drawn with seed " + std::to_string(seed));
    // From before the play scene is up (start-up, restoring) to well into saving.
    std::uniform_int_distribution<int> killAfterMs(50, 1500);

    int restoredRounds = 0;
    for (int round = 0; round < Kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        const pid_t game = Launch({"--headless", "--autoplay", "--fixed-dt", "0.02", "--seed",
                                   std::to_string(round), "--seconds", "100000", "--data", data.string()});
        ASSERT_GT(game, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
        ASSERT_EQ(::kill(game, SIGKILL), 0);
        ASSERT_EQ(ExitCode(game), -1) << "the game ended before it was killed";

        const std::filesystem::path file = data / "prefs.sqlite";
        if (!std::filesystem::exists(file)) continue; // killed before it opened its store
        const StoreState stored = ReadStore(file);
        ASSERT_EQ(stored.Integrity, "ok");

        // The next start restores what the store holds, and its books hold. It plays on a little
        // by itself (bots, a player standing where the round left blocks to sell), so the stored
        // money is checked through the restored ledger: what the check run earned and spent on top
        // of the stored totals is all that moved the money.
        std::filesystem::remove(report);
        const std::string output = (dir / "check.txt").string();
        const pid_t check = Launch({"--headless", "--fixed-dt", "0.02", "--seconds", "4", "--data",
                                    data.string(), "--report", report.string()},
                                   output);
        ASSERT_EQ(ExitCode(check), 0);
        std::ifstream in(report);
        const Json economy = Json::parse(in).at("economy");
        ASSERT_TRUE(economy.is_object());
        const std::int64_t money = economy.at("money").get<std::int64_t>();
        const std::int64_t earned = economy.at("moneyEarned").get<std::int64_t>();
        const std::int64_t spent = economy.at("moneySpent").get<std::int64_t>();
        // A kill between a level change (the level number, in the preferences) and the first write
        // of the new level's round leaves the finished level's round: the new level starts fresh.
        if (stored.Round && stored.Round->at("level").get<int>() == stored.Level) {
            ++restoredRounds;
            const std::int64_t storedEarned =
                stored.Round->at("ledger").at("moneyEarned").get<std::int64_t>();
            const std::int64_t storedSpent = stored.Round->at("ledger").at("moneySpent").get<std::int64_t>();
            std::ifstream log(output);
            const std::string printed{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
            EXPECT_GE(earned, storedEarned) << printed;
            EXPECT_GE(spent, storedSpent) << printed;
            EXPECT_EQ(money, stored.Round->at("money").get<std::int64_t>() + (earned - storedEarned) -
                                 (spent - storedSpent))
                << printed;
        } else {
            EXPECT_EQ(money, StartMoney + earned - spent);
        }
        EXPECT_EQ(money, StartMoney + economy.at("moneyEarned").get<std::int64_t>() -
                             economy.at("moneySpent").get<std::int64_t>());
        EXPECT_EQ(economy.at("piecesSpawned").get<std::int64_t>(),
                  economy.at("piecesOnWater").get<std::int64_t>() +
                      economy.at("piecesCollected").get<std::int64_t>());
    }
    // The round grew across the kills: the runs went on from each other's saves.
    EXPECT_GT(restoredRounds, Kills / 2);
    const StoreState last = ReadStore(data / "prefs.sqlite");
    ASSERT_TRUE(last.Round.has_value());
    EXPECT_GT(last.Round->at("ledger").at("moneyEarned").get<std::int64_t>(), 0);
    std::filesystem::remove_all(dir);
}

} // namespace
