/*
 * Checks that a component's AutoReset hook runs exactly once whichever way its record is released,
 * and that the record is handed out blank afterwards. The hook logs into a static list shared by
 * the tests, so each test clears it before creating records. One parameterised test takes the
 * release path as a function, while the remaining tests cover explicit and implicit destruction of
 * a whole world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/World.h"

using namespace Engine::Ecs;

namespace {

// Stands for a component that owns something outside the world (a scene object).
struct View {
    int Object;
    std::string Label;
    static inline std::vector<int> Released;
    static void AutoReset(View& view) {
        // Logs the value before clearing it; the other way round, every entry would be 0. Label is
        // left alone on purpose, so that a blank Label later proves the pool resets the whole
        // record.
        Released.push_back(view.Object);
        view.Object = 0;
    }
};
struct Signal {
    int Value;
};
struct Marker {};

struct ReleasePath {
    const char* Name;
    std::function<void(World&, Entity)> Release;
};

class AutoReset : public ::testing::TestWithParam<ReleasePath> {
protected:
    void SetUp() override { View::Released.clear(); }
};

TEST_P(AutoReset, RunsOnceWhenTheRecordIsReleasedAndTheRecordComesBackZeroed) {
    World world;
    Entity e = world.NewEntity();
    // A second component keeps the entity alive when a path removes only View.
    e.Get<Marker>();
    e.Get<View>() = {42, "crate"};
    GetParam().Release(world, e);
    EXPECT_EQ(View::Released, std::vector<int>{42});
    // A destroyed world is finished with here; the remaining checks need it to create another
    // entity.
    if (world.IsDestroyed()) return;
    // IsAlive is tested first because Has on a dead handle asserts in debug builds.
    EXPECT_FALSE(e.IsAlive() && e.Has<View>());
    Entity next = world.NewEntity();
    const View& reused = next.Get<View>();
    EXPECT_EQ(reused.Object, 0);
    EXPECT_TRUE(reused.Label.empty()) << "a released record is reset to T{} even where the hook left fields";
    EXPECT_EQ(View::Released.size(), 1u) << "adding does not run the hook";
}

INSTANTIATE_TEST_SUITE_P(
    EveryReleasePath, AutoReset,
    ::testing::Values(ReleasePath{"Del", [](World&, Entity e) { e.Del<View>(); }},
                      ReleasePath{"EntityDestroy", [](World&, Entity e) { e.Destroy(); }},
                      ReleasePath{"LastComponentRemoved",
                                  [](World&, Entity e) {
                                      // Marker goes first, so deleting View also destroys the
                                      // entity. The hook must still run once, not once for the
                                      // removal and again for the destruction.
                                      e.Del<Marker>();
                                      e.Del<View>();
                                  }},
                      ReleasePath{"WorldDestroy", [](World& w, Entity) { w.Destroy(); }},
                      ReleasePath{"OneFrameStep",
                                  [](World& w, Entity) {
                                      EcsSystems systems(w);
                                      systems.OneFrame<View>();
                                      systems.Init();
                                      systems.Run();
                                      systems.Destroy();
                                  }}),
    [](const ::testing::TestParamInfo<ReleasePath>& param) { return std::string(param.param.Name); });

TEST(WorldDestroy, ReleasesEveryRemainingEntityAndComponent) {
    View::Released.clear();
    auto world = std::make_unique<World>();
    std::vector<Entity> entities;
    for (int i = 1; i <= 5; ++i) {
        Entity e = world->NewEntity();
        e.Get<View>().Object = i;
        if (i % 2 == 0) e.Get<Signal>().Value = i;
        entities.push_back(e);
    }
    // Entity 0 logs its 1 here, before the world goes. The filter then holds 4 members, and the
    // world's Destroy has to add only 2 to 5.
    entities[0].Destroy();
    Entity empty = world->NewEntity();
    EcsFilter<Inc<View>>& filter = world->GetFilter<Inc<View>>();
    EXPECT_EQ(filter.Count(), 4);

    world->Destroy();
    // Sorted because the order in which records are released is not part of what is tested.
    std::sort(View::Released.begin(), View::Released.end());
    EXPECT_EQ(View::Released, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(world->AliveCount(), 0);
    EXPECT_TRUE(world->IsDestroyed());
    // The World object still exists at this point, only emptied, so its handles can be queried;
    // these checks have to precede world.reset().
    EXPECT_FALSE(empty.IsAlive()) << "entities without components go too";
    for (Entity e : entities)
        EXPECT_FALSE(e.IsAlive());
    world.reset(); // the destructor does not destroy twice
    EXPECT_EQ(View::Released.size(), 5u);
}

TEST(WorldDestroy, DestructorDestroysWhenNotDoneExplicitly) {
    View::Released.clear();
    {
        World world;
        world.NewEntity().Get<View>().Object = 8;
    }
    EXPECT_EQ(View::Released, std::vector<int>{8});
}

} // namespace
