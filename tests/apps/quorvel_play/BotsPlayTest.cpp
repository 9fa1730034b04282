// Ten minutes of level_01 autoplayed in process with the bots: the automatic player buys the
// storage's tile (its first bot) and more bots at the storage's panel, the bots unload into the
// storage and the player empties it; every half second the books balance, no bot stands still
// while garbage is left, none leaves the level and no two stay inside each other.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "apps/quorvel/EconomyReport.h"
#include "apps/quorvel/Game.h"
#include "engine/scene/Ref.h"
#include "engine/core/Random.h"
#include "engine/haptics/RecordingHaptics.h"
#include "engine/platform/HeadlessPlatform.h"
#include "src/game/autoplay/Autoplay.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/levels/LevelComponents.h"
#include "src/root_ecs/EcsStartup.h"
#include "src/view_hub/SceneView.h"

namespace {

using Engine::Core::Vector3;
using Engine::Ecs::Inc;
namespace General = Modules::Quorvel::General;

constexpr double Dt = 1.0 / 60.0;
constexpr double RunSeconds = 600.0;
constexpr int CheckEvery = 30; // frames: every half second
constexpr double MaxStandSeconds = 5.0;
constexpr float OverlapDistance = 0.65f; // a bot's avoidance radius: closer, their bodies overlap
// Half the width of the level played: level 1 is 7 x 7 tiles of 4 units around the origin; the
// automatic player finishes it in about four minutes and goes on to level 2, 9 x 9 tiles.
float LevelHalfSize(const Engine::Scene::Runtime& runtime) {
    const auto* level = runtime.Services().Get<Modules::Quorvel::Levels::LevelStatus>();
    return level != nullptr && level->Number == 1 ? 18.0f : 14.0f;
}

struct BotWatch {
    Vector3 Anchor;
    double Since = 0.0;
};

TEST(BotsPlay, TenAutoplayedMinutesWithBotsFillAndEmptyTheStorageKeepTheBooksAndNoBotIsStuck) {
    Engine::Core::Random::InitState(1);
    const auto data = std::filesystem::temp_directory_path() / ("quorvel-bots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    Engine::Platform::PlatformDesc desc;
    desc.Backend = Engine::Platform::PlatformBackend::Headless;
    desc.TargetFrameRate = 0;
    Engine::Platform::HeadlessPlatform platform(desc);
    Quorvel::App::Game game(std::string(QUORVEL_SOURCE_DIR) + "/assets", data,
                            std::make_unique<Engine::Haptics::RecordingHaptics>());
    game.AttachPlatform(platform);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    Modules::Quorvel::Autoplay::Autoplay autoplay(game.GetRuntime());
    platform.SetInputSource(&autoplay);
    Engine::Scene::Runtime& runtime = game.GetRuntime();

    std::map<std::int32_t, BotWatch> watches;
    double longestStand = 0.0;
    float closestPair = 1e9f;
    std::map<std::pair<std::int32_t, std::int32_t>, double> overlapSince;
    double longestOverlap = 0.0;
    std::int64_t mostBots = 0;
    std::int64_t startMoney = -1;
    std::int64_t maxStored = 0;
    const int frames = static_cast<int>(RunSeconds / Dt);
    // Looked up once it exists: a search of the whole scene costs more than the frames between checks.
    Engine::Scene::Ref<Modules::RootEcs::EcsStartup> root;
    for (int frame = 1; frame <= frames; ++frame) {
        runtime.Tick(Dt);
        if (frame % CheckEvery != 0) continue;
        if (root.Get() == nullptr) root.Set(runtime.FindObjectOfType<Modules::RootEcs::EcsStartup>());
        Engine::Ecs::World* world = root.Get() != nullptr ? root->GetWorld() : nullptr;
        if (world == nullptr) continue;
        const auto economy = Quorvel::App::ReadEconomy(runtime, *world);
        if (!economy) continue;
        const auto& e = *economy;
        if (startMoney < 0) startMoney = e.Money + e.MoneySpent - e.MoneyEarned;
        const double now = runtime.GetClock().TimeAsDouble();

        ASSERT_EQ(e.PiecesSpawned, e.PiecesOnWater + e.PiecesCollected) << "at " << now;
        ASSERT_EQ(e.BlocksSold, e.MoneyEarned + e.MoneyInFlight) << "at " << now;
        ASSERT_EQ(e.Money, startMoney + e.MoneyEarned - e.MoneySpent) << "at " << now;
        ASSERT_GE(e.Money, 0) << "at " << now;
        std::int64_t onBots = 0;
        for (const auto& bot : e.Bots)
            onBots += bot.Blocks;
        std::int64_t stored = 0;
        for (const auto& storage : e.Storages) {
            stored += storage.Blocks + storage.Incoming;
            ASSERT_LE(storage.Blocks, storage.Capacity) << "at " << now;
            maxStored = std::max(maxStored, storage.Blocks);
        }
        // Every block a bot made is on a bot, flying into or lying in a storage, or was handed on.
        ASSERT_EQ(e.BotBlocksMade, onBots + stored + e.BlocksFromStorage) << "at " << now;

        auto& bots = world->GetFilter<Inc<General::Bot, Modules::ViewHub::SceneView>>();
        mostBots = std::max<std::int64_t>(mostBots, bots.Count());
        std::vector<Vector3> positions;
        std::vector<std::int32_t> ids;
        for (int i : bots) {
            const Engine::Ecs::Entity bot = bots.GetEntity(i);
            const auto* transform = bots.Get<Modules::ViewHub::SceneView>(i).Transform.Get();
            ASSERT_NE(transform, nullptr);
            const Vector3 at = transform->Position();
            positions.push_back(at);
            ids.push_back(bot.Id());
            EXPECT_LE(std::abs(at.x), LevelHalfSize(runtime) + 0.01f) << "bot off the level at " << now;
            EXPECT_LE(std::abs(at.z), LevelHalfSize(runtime) + 0.01f) << "bot off the level at " << now;
            BotWatch& watch = watches[bot.Id()];
            const bool waiting =
                bot.Has<General::TransferResource>() || bot.Has<General::Delay>() || e.PiecesOnWater == 0;
            if (waiting || std::hypot(at.x - watch.Anchor.x, at.z - watch.Anchor.z) > 0.5f) {
                watch.Anchor = at;
                watch.Since = now;
            }
            longestStand = std::max(longestStand, now - watch.Since);
        }
        // Avoidance is a push, not a wall: two bots crossing may touch for a moment, but never
        // stand inside each other.
        for (std::size_t i = 0; i < positions.size(); ++i)
            for (std::size_t j = i + 1; j < positions.size(); ++j) {
                const float d = std::hypot(positions[i].x - positions[j].x, positions[i].z - positions[j].z);
                closestPair = std::min(closestPair, d);
                const auto key = std::make_pair(ids[i], ids[j]);
                if (d >= OverlapDistance) {
                    overlapSince.erase(key);
                    continue;
                }
                const double since = overlapSince.emplace(key, now).first->second;
                longestOverlap = std::max(longestOverlap, now - since);
            }
    }
    platform.SetInputSource(nullptr);

    ASSERT_NE(root.Get(), nullptr);
    const auto economy = Quorvel::App::ReadEconomy(runtime, *root->GetWorld());
    ASSERT_TRUE(economy);
    EXPECT_GE(mostBots, 2) << "the storage's bot and one bought at its panel";
    EXPECT_GE(autoplay.Taps(), 1);
    EXPECT_GT(economy->BotBlocksMade, 0);
    EXPECT_GT(maxStored, 0) << "the storage received blocks from bots";
    EXPECT_GT(economy->BlocksFromStorage, 0) << "the player took them out";
    EXPECT_LT(longestStand, MaxStandSeconds);
    EXPECT_GT(closestPair, 0.1f) << "two bots on one spot";
    EXPECT_LE(longestOverlap, 1.0) << "two bots inside each other for more than a moment";
    std::filesystem::remove_all(data);
}

} // namespace
