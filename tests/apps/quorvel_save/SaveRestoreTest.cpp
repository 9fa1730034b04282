// A round saved and restored with the shipped level: what the player built and earned comes back
// with its books, quietly; rounds that do not fit or cannot be read; the menu's New game.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/quorvel/Presentation.h"
#include "engine/core/Log.h"
#include "engine/platform/InputScript.h"
#include "engine/prefs/SqliteRecordStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "src/game/save/RoundArchive.h"
#include "src/game/save/RoundSaveSystem.h"
#include "src/game/save/RoundState.h"
#include "src/game/save/SavedRound.h"
#include "src/player_level/ProgressionInfo.h"
#include "tests/apps/quorvel_save/SaveSession.h"

namespace {

using namespace SaveTesting;
using Json = nlohmann::json;
using Modules::Quorvel::General::TileState;
using Modules::Quorvel::Save::RoundArchive;
namespace General = Modules::Quorvel::General;

constexpr std::int64_t StartMoney = 30; // configs/game.json

Json ReadRound(const std::filesystem::path& data, std::string_view name = RoundArchive::RecordName) {
    Engine::Prefs::SqliteRecordStore store(data);
    const auto record = store.Read(name);
    if (!record) return nullptr;
    return Json::parse(record->Data);
}

void WriteRound(const std::filesystem::path& data, int version, const std::string& text) {
    Engine::Prefs::SqliteRecordStore store(data);
    ASSERT_TRUE(store.Write(RoundArchive::RecordName, version, text));
}

int CountGround(const std::map<std::string, TileSeen>& tiles) {
    return static_cast<int>(std::count_if(tiles.begin(), tiles.end(), [](const auto& t) {
        return t.second.State == TileState::Ground && !t.second.Locked;
    }));
}

// Tiles bought or built on, read straight from the world (cheap enough for every frame).
int GroundNow(Session& s) {
    int ground = 0;
    auto& tiles = s.World().GetFilter<Engine::Ecs::Inc<General::Tile>>();
    for (int i : tiles)
        if (tiles.Get<General::Tile>(i).State == TileState::Ground &&
            !tiles.GetEntity(i).Has<General::LockedTile>())
            ++ground;
    return ground;
}

// The money counter's text, once the gameplay screen has made one.
std::optional<std::string> MoneyText(Session& s) {
    auto& counters = s.World().GetFilter<Engine::Ecs::Inc<General::ResourcesCounter>>();
    for (int i : counters)
        if (auto* text = counters.Get<General::ResourcesCounter>(i).Money.Get()) return text->GetText();
    return std::nullopt;
}

TEST(SaveRestore, ABoughtRoundComesBackWithItsMoneyTilesAndBooksAndNoCelebration) {
    const auto data = ScratchFolder("round");
    std::map<std::string, TileSeen> tilesBefore;
    Quorvel::App::EconomyReport before;
    int groundAtStart = 0;
    {
        Session first(data, /*autoplay=*/true);
        first.RunUntilPlaying(1);
        groundAtStart = CountGround(first.Tiles());
        // Play until two tiles are bought (about a minute and a half of game time).
        for (int frame = 0; frame < 15000 && GroundNow(first) < groundAtStart + 2; ++frame)
            first.Frame();
        first.Frames(17); // somewhere between two saves, with coins and blocks in the air
        tilesBefore = first.Tiles();
        before = first.Economy();
        ASSERT_GE(CountGround(tilesBefore), groundAtStart + 2) << "the automatic player bought too little";
        ExpectBooks(before, StartMoney, "before quitting");
    }
    const Json saved = ReadRound(data);
    ASSERT_TRUE(saved.is_object());
    // Coins still flying are paid: nothing earned is lost by quitting.
    EXPECT_EQ(saved.at("money").get<std::int64_t>(), before.Money + before.MoneyInFlight);

    Session second(data);
    second.RunUntilPlaying();
    // The first frame of play already holds the saved round.
    EXPECT_EQ(second.Data()->Money(), before.Money + before.MoneyInFlight);
    second.Frame();
    const auto after = second.Economy();
    EXPECT_EQ(second.Tiles(), tilesBefore);
    EXPECT_EQ(after.Money, before.Money + before.MoneyInFlight);
    EXPECT_EQ(after.Garbage, before.Garbage);
    // The pieces on the water came back: counted again as they were put back, and none twice.
    EXPECT_EQ(after.PiecesSpawned, before.PiecesSpawned);
    EXPECT_LE(after.PiecesCollected - before.PiecesCollected, 5) << "the player only stood at the start";
    EXPECT_EQ(after.MoneySpent, before.MoneySpent);
    EXPECT_EQ(after.MoneyEarned, before.MoneyEarned + before.MoneyInFlight);
    ExpectBooks(after, StartMoney, "after restoring");

    // Ground that was bought before is not bought again: no success pulse, no unlock particles.
    const auto pulses = second.Haptics().Pulses();
    EXPECT_EQ(std::count(pulses.begin(), pulses.end(), Engine::Haptics::HapticType::Success), 0);
    auto& tiles = second.World().GetFilter<Engine::Ecs::Inc<General::Tile>>();
    for (int i : tiles) {
        const auto* view = tiles.Get<General::Tile>(i).View.Get();
        ASSERT_NE(view, nullptr);
        if (const auto* particles = view->UnlockParticles.Get()) {
            EXPECT_FALSE(particles->IsPlaying()) << view->GetGameObject().Name();
        }
    }

    // The counter shows the saved money as soon as the gameplay screen has one, and the books keep
    // holding while the round goes on.
    std::optional<std::string> shown;
    for (int frame = 0; frame < 120 && !shown; ++frame) {
        shown = MoneyText(second);
        if (!shown) second.Frame();
    }
    ASSERT_TRUE(shown.has_value()) << "no money counter";
    EXPECT_EQ(*shown, std::to_string(after.Money));
    second.Frames(200);
    ExpectBooks(second.Economy(), StartMoney, "200 frames after restoring");
}

TEST(SaveRestore, WritesFollowPurchasesAndChangesAtMostOnceAFrameAndStopWhenNothingChanges) {
    const auto data = ScratchFolder("writes");
    {
        // Left alone, a fresh level is written once and then never again.
        Session idle(data);
        idle.RunUntilPlaying();
        idle.Frames(10 * 50);
        EXPECT_EQ(idle.Game->Rounds().Writes(), 1);
    }
    std::filesystem::remove_all(data);
    Session session(data, /*autoplay=*/true);
    session.RunUntilPlaying(1);
    auto& rounds = session.Game->Rounds();
    const auto& clock = session.Game->GetRuntime().GetClock();
    int ground = GroundNow(session);
    int purchases = 0;
    // What the player would miss after a kill: the round differing from its last write.
    auto state = [&] {
        const auto* d = session.Data();
        const auto& l = d->Ledger();
        return std::vector<std::int64_t>{d->Money(), d->Garbage(), l.PiecesCollected, l.BlocksSold,
                                         l.MoneySpent};
    };
    auto written = state();
    double changedSince = -1.0; // negative: as written
    double longestUnwritten = 0.0;
    std::int64_t writes = rounds.Writes();
    for (int frame = 0; frame < 6000; ++frame) {
        session.Frame();
        const double now = clock.UnscaledTimeAsDouble();
        ASSERT_LE(rounds.Writes() - writes, 1) << "two writes in one frame";
        if (rounds.Writes() > writes) {
            written = state();
            changedSince = -1.0;
        } else if (state() != written && changedSince < 0.0) {
            changedSince = now;
        }
        if (changedSince >= 0.0) longestUnwritten = std::max(longestUnwritten, now - changedSince);
        writes = rounds.Writes();
        const int groundNow = GroundNow(session);
        if (groundNow > ground) {
            ++purchases;
            EXPECT_EQ(rounds.LastWriteFrame(), clock.FrameCount())
                << "a tile bought was not written in its frame";
        }
        ground = groundNow;
    }
    EXPECT_GE(purchases, 2);
    // A change is written within the period (one frame more: the change may come after the save
    // system's turn in its frame).
    EXPECT_LE(longestUnwritten, Modules::Quorvel::Save::RoundSaveSystem::SaveEverySeconds + 2 * Dt + 1e-6);
    EXPECT_GT(writes, 6000 * Dt / Modules::Quorvel::Save::RoundSaveSystem::SaveEverySeconds);
}

TEST(SaveRestore, GoingToTheBackgroundLeavesTheRoundAsItIsInTheStore) {
    const auto data = ScratchFolder("background");
    // The game as the binary runs it: the presentation connects the platform's pause to the save.
    Quorvel::App::Game game(std::string(QUORVEL_SOURCE_DIR) + "/assets", data, nullptr);
    Engine::Platform::PlatformDesc desc;
    desc.Backend = Engine::Platform::PlatformBackend::Headless;
    desc.TargetFrameRate = 0;
    constexpr int Background = 2000; // polls: well into the round, between two periodic writes
    auto script = Engine::Platform::InputScript::Parse(R"([{"frame": )" + std::to_string(Background) +
                                                           R"(, "type": "background"},
            {"frame": )" + std::to_string(Background + 5) + R"(, "type": "foreground"}])",
                                                       "lifecycle.json");
    ASSERT_TRUE(script.Script) << script.Error;
    desc.Script = std::move(*script.Script);
    std::string error;
    auto presentation = Quorvel::App::Presentation::Create(game, desc, error);
    ASSERT_TRUE(presentation) << error;
    ASSERT_TRUE(game.Start(error)) << error;
    Modules::Quorvel::Autoplay::Autoplay player(game.GetRuntime());
    auto& platform = presentation->Platform();
    platform.SetInputSource(&player);
    while (!platform.Paused() && platform.PollCount() <= Background)
        game.GetRuntime().Tick(Dt);
    ASSERT_TRUE(platform.Paused()) << "polls " << platform.PollCount();
    // Written in the frame the pause arrived, as the game systems left it.
    EXPECT_EQ(game.Rounds().LastWriteFrame(), game.GetRuntime().GetClock().FrameCount());
    auto* root = game.GetRuntime().FindObjectOfType<Modules::RootEcs::EcsStartup>();
    auto* gameData = game.GetRuntime().Services().Get<General::CurrentGameData>();
    ASSERT_TRUE(root != nullptr && gameData != nullptr);
    const auto economy = Quorvel::App::ReadEconomy(game.GetRuntime(), *root->GetWorld());
    ASSERT_TRUE(economy.has_value());
    Engine::Prefs::SqliteRecordStore store(data);
    const auto stored = store.Read(RoundArchive::RecordName);
    ASSERT_TRUE(stored.has_value());
    const Json round = Json::parse(stored->Data);
    EXPECT_EQ(round.at("level").get<int>(), Modules::PlayerLevel::ProgressionInfo::CurrentLevel);
    EXPECT_EQ(round.at("money").get<std::int64_t>(), economy->Money + economy->MoneyInFlight);
    EXPECT_EQ(round.at("ledger").at("moneySpent").get<std::int64_t>(), economy->MoneySpent);
    EXPECT_GT(economy->MoneyEarned, 0) << "nothing happened before the pause";
    platform.WaitWhilePaused();
    EXPECT_FALSE(platform.Paused());
    platform.SetInputSource(nullptr);
}

TEST(SaveRestore, ARoundThatNoLongerFitsItsLevelKeepsWhatMatchesAndSaysSo) {
    const auto data = ScratchFolder("mismatch");
    {
        Session first(data);
        first.RunUntilPlaying(2);
    }
    Json round = ReadRound(data);
    ASSERT_TRUE(round.is_object());
    // The content changed since: one tile was renamed, and the other tile for sale was bought.
    int renamed = 0;
    for (auto& tile : round.at("tiles")) {
        const auto name = tile.at("name").get<std::string>();
        if (name == "ForSale 4,0") {
            tile["name"] = "Gone 40,40";
            tile["state"] = "Ground";
            tile["cost"] = 0;
            ++renamed;
        } else if (name == "ForSale -4,0") {
            tile["state"] = "Ground";
            tile["cost"] = 0;
            ++renamed;
        }
    }
    ASSERT_EQ(renamed, 2) << "the level's tiles for sale have other names now";
    round["money"] = 123;
    WriteRound(data, Modules::Quorvel::Save::SavedRound::Version, round.dump());

    Engine::Core::ScopedLogCapture log;
    Session second(data);
    second.RunUntilPlaying(1);
    const auto tiles = second.Tiles();
    EXPECT_EQ(tiles.at("ForSale -4,0").State, TileState::Ground);
    EXPECT_EQ(tiles.at("ForSale 4,0").State, TileState::Empty); // fresh, at its designer's cost
    EXPECT_GT(tiles.at("ForSale 4,0").Cost, 0);
    EXPECT_EQ(second.Data()->Money(), 123);
    EXPECT_TRUE(log.Contains("does not fit level 1")) << "no mismatch logged";
    EXPECT_TRUE(log.Contains("1 tile(s) of the level start fresh"));
    EXPECT_TRUE(log.Contains("1 saved tile(s) are not in the level"));
}

TEST(SaveRestore, RoundsOfAnotherVersionOrLevelOrThatCannotBeReadAreSetAsideAndTheLevelStartsFresh) {
    const std::string valid = R"({"level": 0, "money": 500, "tiles": []})";
    struct Case {
        const char* Name;
        int Version;
        std::string Text;
        const char* Logged;
    };
    const Case cases[] = {
        {"older", 0, valid, "no way to read a saved round of version 0"},
        {"newer", 2, valid, "is of version 2, newer than this game reads"},
        {"not-json", 1, "{money: 500", "cannot be read (not JSON)"},
        {"wrong-type", 1, R"({"level": 0, "money": "lots"})", "/money: expected a whole number"},
        {"bad-tile", 1, R"({"level": 0, "money": 500, "tiles": [{"name": "x", "state": "Lava"}]})",
         "/tiles/0/state: expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto data = ScratchFolder(std::string("aside-") + c.Name);
        WriteRound(data, c.Version, c.Text);
        Engine::Core::ScopedLogCapture log;
        {
            Session session(data);
            session.RunUntilPlaying(1);
            EXPECT_EQ(session.Data()->Money(), StartMoney);
            EXPECT_TRUE(log.Contains(c.Logged)) << "expected a warning with: " << c.Logged;
            EXPECT_TRUE(log.Contains("it is kept as \"round.set-aside\" and the level starts fresh"));
        }
        // Kept for a person to look at; the game's own round took its place.
        Engine::Prefs::SqliteRecordStore store(data);
        const auto aside = store.Read(RoundArchive::SetAsideName);
        ASSERT_TRUE(aside.has_value());
        EXPECT_EQ(aside->Version, c.Version);
        EXPECT_EQ(aside->Data, c.Text);
        const auto round = store.Read(RoundArchive::RecordName);
        ASSERT_TRUE(round.has_value());
        EXPECT_EQ(round->Version, Modules::Quorvel::Save::SavedRound::Version);
    }

    // A round of another level is not forced onto this one.
    const auto data = ScratchFolder("other-level");
    WriteRound(data, 1, R"({"level": 4, "money": 500})");
    Engine::Core::ScopedLogCapture log;
    Session session(data);
    session.RunUntilPlaying(1);
    EXPECT_EQ(session.Data()->Money(), StartMoney);
    EXPECT_TRUE(log.Contains("the saved round is of level 5, not of level 1; level 1 starts fresh"));
}

TEST(SaveRestore, NewGameAsksFirstThenClearsTheRoundAndTheOldRoundDoesNotComeBack) {
    const auto data = ScratchFolder("new-game");
    WriteRound(data, 1, R"({"level": 0, "money": 777})");
    Session session(data);
    session.RunUntilPlaying(30);
    ASSERT_EQ(session.Data()->Money(), 777);
    Engine::Ui::UiTestDriver ui(session.Game->Events());
    auto tap = [&](const char* name) {
        ASSERT_TRUE(ui.Tap(name)) << name;
        session.Frames(20); // press, release and the screen's animation
    };
    tap("MenuButton");
    tap("NewGameButton");
    ASSERT_NE(ui.Find("NewGameConfirmation"), nullptr) << "no question asked";
    // Changing one's mind changes nothing.
    tap("CancelNewGameButton");
    EXPECT_EQ(ui.Find("NewGameConfirmation"), nullptr);
    EXPECT_EQ(ReadRound(data).at("money"), 777);
    EXPECT_EQ(session.Data()->Money(), 777);

    tap("NewGameButton");
    tap("ConfirmNewGameButton");
    session.RunUntilPlaying(5);
    EXPECT_EQ(session.Data()->Money(), StartMoney);
    const Json cleared = ReadRound(data);
    if (cleared.is_object()) {
        EXPECT_EQ(cleared.at("money"), StartMoney) << "the old round came back";
    }
    session.Frames(300);
    session.Game->SaveRound();
    EXPECT_EQ(ReadRound(data).at("money"), StartMoney);
}

} // namespace
