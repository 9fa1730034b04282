#pragma once
// One session of the game in process: the shipped assets, a data folder that outlives it, a
// headless platform, optionally the automatic player. Ending the session ends the game as quitting
// does (the round is written on the way out).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "apps/quorvel/EconomyReport.h"
#include "apps/quorvel/Game.h"
#include "engine/haptics/RecordingHaptics.h"
#include "engine/scene/Ref.h"
#include "engine/platform/HeadlessPlatform.h"
#include "src/game/autoplay/Autoplay.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/tiles/TileView.h"
#include "src/root_ecs/EcsStartup.h"

namespace SaveTesting {

constexpr double Dt = 0.02;

inline std::filesystem::path ScratchFolder(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("quorvel-save-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

// A tile as the world holds it, by its object's name.
struct TileSeen {
    Modules::Quorvel::General::TileState State;
    int Cost;
    bool Locked;
    bool operator==(const TileSeen&) const = default;
};

struct Session {
    std::unique_ptr<Engine::Platform::HeadlessPlatform> Platform;
    std::unique_ptr<Quorvel::App::Game> Game;
    std::optional<Modules::Quorvel::Autoplay::Autoplay> Player;

    explicit Session(const std::filesystem::path& data, bool autoplay = false) {
        Engine::Platform::PlatformDesc desc;
        desc.Backend = Engine::Platform::PlatformBackend::Headless;
        desc.TargetFrameRate = 0;
        Platform = std::make_unique<Engine::Platform::HeadlessPlatform>(desc);
        Game = std::make_unique<Quorvel::App::Game>(std::string(QUORVEL_SOURCE_DIR) + "/assets", data,
                                                    std::make_unique<Engine::Haptics::RecordingHaptics>());
        Game->AttachPlatform(*Platform);
        std::string error;
        EXPECT_TRUE(Game->Start(error)) << error;
        if (autoplay) {
            Player.emplace(Game->GetRuntime());
            Platform->SetInputSource(&*Player);
        }
    }
    ~Session() {
        if (Player) Platform->SetInputSource(nullptr);
        Game.reset();
    }

    void Frame() { Game->GetRuntime().Tick(Dt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    Modules::Quorvel::General::CurrentGameData* Data() {
        return Game->GetRuntime().Services().Get<Modules::Quorvel::General::CurrentGameData>();
    }
    // Ticks until the play scene's game runs on its level (the level's tiles are there and
    // initialised, the saved round restored into them), then `more` frames.
    void RunUntilPlaying(int more = 0) {
        for (int i = 0; i < 900 && !LevelUp(); ++i)
            Frame();
        ASSERT_TRUE(LevelUp()) << "the level never came up";
        Frames(more);
    }
    bool LevelUp() {
        if (Data() == nullptr) return false;
        auto* root = Root();
        if (root == nullptr || root->GetWorld() == nullptr) return false;
        auto& world = *root->GetWorld();
        return !world.GetFilter<Engine::Ecs::Inc<Modules::Quorvel::General::Tile>>().IsEmpty() &&
               world.GetFilter<Engine::Ecs::Inc<Modules::Quorvel::General::InitTileSignal>>().IsEmpty();
    }
    Engine::Ecs::World& World() {
        auto* root = Root();
        EXPECT_NE(root, nullptr);
        return *root->GetWorld();
    }
    // The game's root, looked up once it exists (a search of the whole scene costs more than a
    // frame); found again if it goes.
    Modules::RootEcs::EcsStartup* Root() {
        if (_root.Get() == nullptr) _root.Set(Game->GetRuntime().FindObjectOfType<Modules::RootEcs::EcsStartup>());
        return _root.Get();
    }
    Quorvel::App::EconomyReport Economy() {
        auto economy = Quorvel::App::ReadEconomy(Game->GetRuntime(), World());
        EXPECT_TRUE(economy.has_value());
        return economy.value_or(Quorvel::App::EconomyReport{});
    }
    std::map<std::string, TileSeen> Tiles() {
        std::map<std::string, TileSeen> seen;
        auto& tiles = World().GetFilter<Engine::Ecs::Inc<Modules::Quorvel::General::Tile>>();
        for (int i : tiles) {
            const auto& tile = tiles.Get<Modules::Quorvel::General::Tile>(i);
            seen[tile.View->GetGameObject().Name()] = {
                tile.State, tile.Cost, tiles.GetEntity(i).Has<Modules::Quorvel::General::LockedTile>()};
        }
        return seen;
    }
    Engine::Haptics::RecordingHaptics& Haptics() {
        return dynamic_cast<Engine::Haptics::RecordingHaptics&>(Game->Haptics());
    }

private:
    Engine::Scene::Ref<Modules::RootEcs::EcsStartup> _root;
};

// The books every frame end must keep.
inline void ExpectBooks(const Quorvel::App::EconomyReport& e, std::int64_t startMoney,
                        const std::string& when) {
    EXPECT_EQ(e.PiecesSpawned, e.PiecesOnWater + e.PiecesCollected) << when;
    EXPECT_EQ(e.BlocksSold, e.MoneyEarned + e.MoneyInFlight) << when;
    EXPECT_EQ(e.Money, startMoney + e.MoneyEarned - e.MoneySpent) << when;
}

} // namespace SaveTesting
