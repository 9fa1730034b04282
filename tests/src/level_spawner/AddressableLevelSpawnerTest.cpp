// Levels loaded as prefab assets by address: the 0.3 s floor and the progress ramp, what is spawned
// and tagged, level swaps with the cleanup, overlapping and failed requests.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "src/level_spawner/AddressableLevelSpawner.h"
#include "src/level_spawner/LevelsCollection.h"
#include "src/view_hub/SceneView.h"
#include "tests/src/level_spawner/LevelSpawnerFixture.h"

namespace Modules::LevelSpawner::Testing {
namespace {

class AddressableLevelSpawnerTest : public LevelSpawnerFixture {
protected:
    void SetUp() override {
        Write("levels/a.json", LevelDocument("Prefab", 10, 2));
        Write("levels/b.json", LevelDocument("Prefab", 20, 3));
        Write("levels/empty.json", R"({"type": "Prefab", "objects": [{"name": "Bare"}]})");
        Catalogue.AddAddress("levels/a", "levels/a.json");
        Catalogue.AddAddress("levels/b", "levels/b.json");
        Catalogue.AddAddress("levels/empty", "levels/empty.json");
        Start([this] { return std::make_unique<AddressableLevelSpawner>(Levels, View); });
    }

    LevelsCollection Levels{
        OverfillStrategy::Loop, 0, {"levels/a", "levels/b", "levels/empty", "levels/missing"}};
};

TEST_F(AddressableLevelSpawnerTest, AQuickLoadIsClonedOnlyAfterTheFloorWithTheBarOnATimeRamp) {
    Request(0);
    Step(); // the request: a load starts, the view shows
    EXPECT_EQ(View->Calls, std::vector<std::string>{"Show"});
    const int frames = StepUntilSpawned();
    // The load is done after two frames (0.1 s); the clone waits for more than 0.3 s.
    ASSERT_GT(frames, 0);
    EXPECT_GT(frames * Frame, AddressableLevelSpawner::MinLoadSeconds);
    EXPECT_LE((frames - 1) * Frame, AddressableLevelSpawner::MinLoadSeconds + 1e-6);
    for (std::size_t i = 0; i < View->Progress.size(); ++i)
        EXPECT_LE(View->Progress[i], (i + 1) * Frame / AddressableLevelSpawner::MinLoadSeconds + 1e-5);
    EXPECT_TRUE(std::is_sorted(View->Progress.begin(), View->Progress.end()));
    EXPECT_EQ(View->Calls, (std::vector<std::string>{"Show", "Hide"}));

    // The clone's root plus its two active templates; the inactive one stays a template.
    EXPECT_EQ(Parts(), (std::vector<int>{10, 11}));
    EXPECT_EQ(With<LevelEntityTag>(), 3u);
    EXPECT_EQ((With<LevelEntityTag, Modules::ViewHub::SceneView>()), 3u);
    EXPECT_EQ((With<AddressableLevelAsset, AssetSpawnedTag>()), 1u);
    // Announced once: the next run of the group removes it first.
    Step();
    EXPECT_EQ(Spawned.back(), 0u);
}

TEST_F(AddressableLevelSpawnerTest, TwoRequestsInOneFrameLoadTheLastOnly) {
    Request(1);
    Request(0);
    Step();
    EXPECT_EQ(With<AddressableLevelAsset>(), 1u);
    ASSERT_GT(StepUntilSpawned(), 0);
    EXPECT_EQ(Parts(), (std::vector<int>{10, 11}));
}

TEST_F(AddressableLevelSpawnerTest, ASwapLeavesNothingOfTheOldLevel) {
    Request(0);
    Step();
    ASSERT_GT(StepUntilSpawned(), 0);
    Step();
    const std::size_t objectsWithA = Rt.ObjectCount();
    auto& firstRequest = World->GetFilter<Engine::Ecs::Inc<AddressableLevelAsset>>();
    ASSERT_EQ(firstRequest.Count(), 1u);
    const auto firstHandle = firstRequest.Get<AddressableLevelAsset>(*firstRequest.begin()).Handle;

    Request(1);
    Step();
    // The old level stays on screen, marked, until the new one is cloned.
    EXPECT_EQ(Parts(), (std::vector<int>{10, 11}));
    EXPECT_EQ((With<LevelEntityTag, CleanEntityTag>()), 3u);
    EXPECT_EQ((With<AddressableLevelAsset, CleanEntityTag>()), 1u);
    ASSERT_GT(StepUntilSpawned(), 0);

    EXPECT_EQ(Parts(), (std::vector<int>{20, 21, 22}));
    EXPECT_EQ(With<LevelEntityTag>(), 4u);
    EXPECT_EQ(With<CleanEntityTag>(), 0u);
    EXPECT_EQ(With<AddressableLevelAsset>(), 1u);
    EXPECT_FALSE(firstHandle.IsValid()); // released
    EXPECT_EQ(Cleanup->Totals().HandlesReleased, 1);
    EXPECT_EQ(Cleanup->Totals().EntitiesRemoved, 3);
    EXPECT_GE(Cleanup->Totals().AssetsUnloaded, 1);
    Step(); // the destroyed objects land at the end of the frame
    // One more part than level a in the clone and in the loaded template, nothing else left behind.
    EXPECT_EQ(Rt.ObjectCount(), objectsWithA + 2);

    // Back to level a: the counts come back to what they were.
    Request(0);
    Step();
    ASSERT_GT(StepUntilSpawned(), 0);
    Step();
    EXPECT_EQ(Rt.ObjectCount(), objectsWithA);
    EXPECT_EQ(World->AliveCount(), 3 + 1);
}

TEST_F(AddressableLevelSpawnerTest, ARequestDuringALoadEndsWithBothLevelsOnScreen) {
    Request(0);
    Step();
    Step();
    Request(1);
    Step();
    ASSERT_GT(StepUntilSpawned(), 0);
    EXPECT_EQ(Parts(), (std::vector<int>{10, 11}));
    ASSERT_GT(StepUntilSpawned(), 0);
    EXPECT_EQ(Parts(), (std::vector<int>{10, 11, 20, 21, 22}));
}

TEST_F(AddressableLevelSpawnerTest, AnAssetWithoutTemplatesIsOneLevelEntity) {
    Request(2);
    Step();
    ASSERT_GT(StepUntilSpawned(), 0);
    EXPECT_EQ(With<LevelEntityTag>(), 1u);
    EXPECT_TRUE(Parts().empty());
}

TEST_F(AddressableLevelSpawnerTest, AFailedLoadIsLoggedOnceAndKeepsTheOldLevelAndTheView) {
    Request(0);
    Step();
    ASSERT_GT(StepUntilSpawned(), 0);
    Engine::Core::ScopedLogCapture log;
    Request(3);
    for (int i = 0; i < 20; ++i)
        Step();
    std::size_t failures = 0;
    for (const auto& line : log.Lines())
        failures += line.Text.find("FailedAdress") != std::string::npos ? 1 : 0;
    EXPECT_EQ(failures, 1u);
    EXPECT_TRUE(log.Contains(
        "<color=darkblue>LevelSpawner:</color> Addresables load operation failed <color=red>FailedAdress: "
        "levels/missing</color>\nLOOK AT: "));
    EXPECT_EQ(Parts(), (std::vector<int>{10, 11}));
    EXPECT_EQ(View->Calls.back(), "Show");
    EXPECT_EQ(With<AddressableLevelAsset>(), 2u);
}

TEST_F(AddressableLevelSpawnerTest, TheCleanupActsOnlyOnAnAnnouncementAndOnlyOnLevelEntities) {
    const Engine::Ecs::Entity marked = World->NewEntity();
    marked.Get<LevelEntityTag>();
    marked.Get<CleanEntityTag>();
    const Engine::Ecs::Entity stranger = World->NewEntity();
    stranger.Get<CleanEntityTag>();
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_TRUE(marked.IsAlive());

    World->NewEntity().Get<LevelSpawnedSignal>();
    Group->Run(); // the group removes old announcements first: this one is gone before the cleanup
    EXPECT_TRUE(marked.IsAlive());
    // An announcement raised by the spawner reaches the cleanup in the same run.
    Request(2);
    Step();
    ASSERT_GT(StepUntilSpawned(), 0);
    EXPECT_FALSE(marked.IsAlive());
    EXPECT_TRUE(stranger.IsAlive());
    EXPECT_TRUE(stranger.Has<CleanEntityTag>());
}

} // namespace
} // namespace Modules::LevelSpawner::Testing
