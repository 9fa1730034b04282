// Levels as scenes loaded on top of the play scene: the three phases and their one bar, what goes
// and what stays, the active scene, and requests that overlap or name no scene.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "src/level_spawner/AdditiveSceneLoadSpawner.h"
#include "src/level_spawner/AdditiveSceneModeSpawnConfig.h"
#include "tests/src/level_spawner/LevelSpawnerFixture.h"

namespace Modules::LevelSpawner::Testing {
namespace {

class AdditiveSceneLoadSpawnerTest : public LevelSpawnerFixture {
protected:
    void Begin(SceneSwitchMode mode) {
        Write("scenes/l1.json", LevelDocument("Scene", 10, 2));
        Write("scenes/l2.json", LevelDocument("Scene", 20, 3));
        Catalogue.AddScene("L1", "scenes/l1.json");
        Catalogue.AddScene("L2", "scenes/l2.json");
        Config.SwitchMode = mode;
        Start([this] {
            auto spawner = std::make_unique<AdditiveSceneLoadSpawner>(Config, View);
            Spawner = spawner.get();
            return spawner;
        });
    }

    std::string ActiveScene() const { return Scenes->GetActiveScene().Name(); }

    AdditiveSceneModeSpawnConfig Config{SceneSwitchMode::KeepMainSceneAsActive, 0, {"L1", "L2", "Nowhere"}};
    AdditiveSceneLoadSpawner* Spawner = nullptr;
};

TEST_F(AdditiveSceneLoadSpawnerTest, TheFirstLevelSkipsTheUnloadAndFillsOneBar) {
    Begin(SceneSwitchMode::KeepMainSceneAsActive);
    const Engine::Ecs::Entity playEntity = World->NewEntity(); // of the play scene: never a level's
    playEntity.Get<PartOf>().Value = 1;
    Request(0);
    Step();
    EXPECT_EQ(View->Calls, std::vector<std::string>{"Show"});
    ASSERT_GT(StepUntilSpawned(), 0);

    // 0 -> 0.2 over the wait, then straight into the load band.
    ASSERT_FALSE(View->Progress.empty());
    bool inLoadBand = false;
    for (float p : View->Progress) {
        if (p >= 0.5f) inLoadBand = true;
        if (inLoadBand)
            EXPECT_GE(p, 0.5f);
        else
            EXPECT_LE(p, 0.2f + 1e-6f);
        EXPECT_FALSE(p > 0.2f + 1e-6f && p < 0.5f) << p; // no unload band
    }
    EXPECT_TRUE(inLoadBand);
    EXPECT_EQ(View->Calls, (std::vector<std::string>{"Show", "Hide"}));
    EXPECT_EQ(Parts(), (std::vector<int>{1, 10, 11}));
    EXPECT_EQ(With<LevelEntityTag>(), 2u);
    EXPECT_EQ(Spawner->LastLoadedScene(), "L1");
    EXPECT_EQ(With<AdditiveSceneLoadOperation>(), 0u);
    EXPECT_EQ(ActiveScene(), "play");
}

TEST_F(AdditiveSceneLoadSpawnerTest, ASwapClearsTheLevelEntitiesThenUnloadsThenLoads) {
    Begin(SceneSwitchMode::SetLevelSceneAsActive);
    Request(0);
    Step();
    ASSERT_GT(StepUntilSpawned(), 0);
    EXPECT_EQ(ActiveScene(), "L1");
    const std::size_t scenes = Scenes->SceneCount();

    View->Progress.clear();
    Request(1);
    Step();
    // Cleared in the first run more than 0.2 s after the request, before the old scene goes.
    int frames = 0;
    while (Parts().size() > 0 && frames < 20) {
        Step();
        ++frames;
    }
    EXPECT_GT((frames + 1) * Frame, AdditiveSceneLoadSpawner::ClearDelaySeconds);
    EXPECT_EQ(ActiveScene(), "play"); // the play scene is active again while the level is replaced
    ASSERT_GT(StepUntilSpawned(), 0);

    EXPECT_FALSE(Scenes->GetSceneByName("L1").IsValid());
    EXPECT_EQ(Scenes->SceneCount(), scenes);
    EXPECT_EQ(ActiveScene(), "L2");
    EXPECT_EQ(Parts(), (std::vector<int>{20, 21, 22}));
    EXPECT_TRUE(std::is_sorted(View->Progress.begin(), View->Progress.end()));
}

TEST_F(AdditiveSceneLoadSpawnerTest, OverlappingRequestsEndWithTheNewestLevelOnly) {
    Begin(SceneSwitchMode::KeepMainSceneAsActive);
    Request(0);
    Request(1);
    Step();
    EXPECT_EQ(With<AdditiveSceneLoadOperation>(), 2u); // each request starts an operation
    ASSERT_GT(StepUntilSpawned(), 0);
    EXPECT_EQ(Parts(), (std::vector<int>{20, 21, 22}));
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_EQ(Parts(), (std::vector<int>{20, 21, 22}));
    EXPECT_EQ(Scenes->SceneCount(), 2u);
}

TEST_F(AdditiveSceneLoadSpawnerTest, ASceneThatCannotLoadIsLoggedAndHidesTheView) {
    Begin(SceneSwitchMode::KeepMainSceneAsActive);
    Engine::Core::ScopedLogCapture log;
    Request(2);
    Step();
    EXPECT_EQ(StepUntilSpawned(20), -1);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "Nowhere"));
    EXPECT_EQ(View->Calls.back(), "Hide");
    EXPECT_EQ(With<AdditiveSceneLoadOperation>(), 0u);
}

} // namespace
} // namespace Modules::LevelSpawner::Testing
