// The service: building from walkables, lazy rebuilds, membership, registration.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/engine/nav/NavTestSupport.h"

using namespace NavTest;

TEST(NavMesh, RebuildsLazilyWhenTheWalkableSetChanges) {
    NavWorld w;
    w.Level({"###"});
    EXPECT_TRUE(w.Nav.IsWalkable({2, 0, 0}));
    const auto built = w.Nav.BuildCount();
    w.Run(0.5f);
    EXPECT_TRUE(w.Nav.IsWalkable({0, 0, 0}));
    EXPECT_EQ(w.Nav.BuildCount(), built); // nothing changed: no rebuild

    GameObject* extra = nullptr;
    // Joining and leaving are seen by the next query; moves and size changes by the next step (or
    // the first query after it).
    struct Change {
        const char* Name;
        std::function<void()> Apply;
        bool Pose;
        Vector3 Probe;
        bool Walkable;
    };
    auto walkable = [&] { return extra->GetComponent<NavWalkable>(); };
    const Change changes[] = {
        {"added", [&] { extra = &w.Tile(3, 0); }, false, {3, 0, 0}, true},
        {"deactivated", [&] { extra->SetActive(false); }, false, {3, 0, 0}, false},
        {"activated", [&] { extra->SetActive(true); }, false, {3, 0, 0}, true},
        {"component disabled", [&] { walkable()->SetEnabled(false); }, false, {3, 0, 0}, false},
        {"component enabled", [&] { walkable()->SetEnabled(true); }, false, {3, 0, 0}, true},
        {"moved",
         [&] {
             extra->GetTransform().SetPosition({6, 0, 0});
         },
         true,
         {6, 0, 0},
         true},
        {"resized",
         [&] {
             walkable()->Size = {1, 3};
         },
         true,
         {6, 0, 1.4f},
         true},
        {"scaled",
         [&] {
             extra->GetTransform().SetLocalScale({2, 1, 1});
         },
         true,
         {6.9f, 0, 0},
         true},
        {"turned",
         [&] {
             extra->GetTransform().SetEulerAngles({0, 90, 0});
         },
         true,
         {7.4f, 0, 0},
         true},
        {"destroyed", [&] { w.Rt.Destroy(*extra); }, true, {6, 0, 0}, false},
    };
    for (const Change& change : changes) {
        EXPECT_NE(w.Nav.IsWalkable(change.Probe), change.Walkable) << change.Name << " (before)";
        const auto before = w.Nav.BuildCount();
        change.Apply();
        if (change.Pose) w.Frame();
        EXPECT_EQ(w.Nav.IsWalkable(change.Probe), change.Walkable) << change.Name;
        EXPECT_EQ(w.Nav.BuildCount(), before + 1) << change.Name;
    }
    EXPECT_FALSE(w.Nav.IsWalkable({3, 0, 0}));
    // Rebuild makes a move visible to queries at once.
    GameObject& last = w.Tile(9, 0);
    EXPECT_TRUE(w.Nav.IsWalkable({9, 0, 0}));
    last.GetTransform().SetPosition({9, 0, 4});
    EXPECT_TRUE(w.Nav.IsWalkable({9, 0, 0})); // the first query since the step has looked already
    w.Nav.Rebuild();
    EXPECT_TRUE(w.Nav.IsWalkable({9, 0, 4}));
    EXPECT_TRUE(w.Nav.IsWalkable({2, 0, 0}));
}

TEST(NavMesh, AgentsTakeATileThatBecomesWalkable) {
    // The left and right halves join only where the missing tile (5, 1) goes; the long way round
    // is over the top row.
    NavWorld w;
    w.Level({
        "#####.#####",
        "#####.#####",
        "#####.#####",
        "#####.#####",
        "#####.#####",
        "###########",
    });
    GameObject& bridge = w.Tile(5, 1);
    bridge.SetActive(false);
    NavAgent& agent = w.Agent({1, 0, 1});
    ASSERT_TRUE(agent.SetDestination({9, 0, 1}));
    const float around = agent.RemainingDistance();
    EXPECT_GT(around, 2.0f * std::hypot(3.5f, 3.5f) + 1.0f);
    w.Run(0.25f);

    bridge.SetActive(true);
    w.Frame();                                  // the agent re-plans on the new area at its next step
    EXPECT_LT(agent.RemainingDistance(), 8.0f); // straight across the bridge
    w.RunUntilStill({&agent});
    EXPECT_NEAR(Pos(agent).x, 9.0f, 1e-3f);
    EXPECT_NEAR(Pos(agent).z, 1.0f, 1e-3f);

    // And a path that crosses a tile taken away goes round again.
    ASSERT_TRUE(agent.SetDestination({1, 0, 1}));
    bridge.SetActive(false);
    float maxZ = 0.0f;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        w.Frame();
        ASSERT_TRUE(w.Nav.IsWalkable(Pos(agent))) << "frame " << frame;
        maxZ = std::max(maxZ, Pos(agent).z);
    }
    EXPECT_GT(maxZ, 4.4f);
    EXPECT_NEAR(Pos(agent).x, 1.0f, 1e-3f);
}

TEST(NavMesh, AgentsOnATileThatGoesAreMovedOntoTheArea) {
    NavWorld w;
    w.Level({"###"});
    GameObject& far = w.Tile(5, 0);
    NavAgent& agent = w.Agent({5, 0, 0});
    w.Frame();
    w.Rt.Destroy(far);
    w.Frame(); // destroyed at the end of this frame
    w.Frame();
    EXPECT_NEAR(Pos(agent).x, 2.5f, 2e-3f);
    EXPECT_TRUE(w.Nav.IsWalkable(Pos(agent)));
}

TEST(NavMesh, TakesInWhatIsAlreadyThereAndLetsGoCleanly) {
    Runtime rt;
    GameObject& tile = rt.CreateObject("tile");
    tile.AddComponent<NavWalkable>().Size = {4, 4};
    GameObject& object = rt.CreateObject("agent");
    NavAgent& agent = object.AddComponent<NavAgent>();
    EXPECT_EQ(agent.Mesh(), nullptr);
    {
        NavMesh nav(rt);
        EXPECT_EQ(NavMesh::Find(rt), &nav);
        EXPECT_EQ(agent.Mesh(), &nav);
        EXPECT_EQ(nav.WalkableCount(), 1u);
        EXPECT_TRUE(agent.SetDestination({1.5f, 0, 1.5f}));
        Engine::Core::ScopedLogCapture log;
        NavMesh second(rt);
        EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "already has a NavMesh"));
        EXPECT_EQ(NavMesh::Find(rt), &nav);
        EXPECT_EQ(second.AgentCount(), 0u);
    }
    // The mesh went first: the agent is left without one and the frame loop no longer steps it.
    EXPECT_EQ(NavMesh::Find(rt), nullptr);
    EXPECT_EQ(agent.Mesh(), nullptr);
    rt.Tick(1.0 / 60.0);
    EXPECT_EQ(agent.GetTransform().Position().x, 0.0f);
}

TEST(NavMesh, ClonesKeepTheirSettingsAndJoinOnTheirOwn) {
    NavWorld w;
    w.Level({"#####"});
    NavAgent& original = w.Agent({0, 0, 0});
    original.Speed = 7.0f;
    original.StoppingDistance = 0.75f;
    original.AvoidancePriority = 12;
    original.UpdateRotation = false;
    ASSERT_TRUE(original.SetDestination({4, 0, 0}));
    NavAgent& clone = w.Rt.Instantiate(original);
    EXPECT_EQ(clone.Speed, 7.0f);
    EXPECT_EQ(clone.StoppingDistance, 0.75f);
    EXPECT_EQ(clone.AvoidancePriority, 12);
    EXPECT_FALSE(clone.UpdateRotation);
    EXPECT_FALSE(clone.HasPath());
    EXPECT_EQ(clone.Mesh(), &w.Nav);
    EXPECT_EQ(w.Nav.AgentCount(), 2u);
    w.Rt.DestroyImmediate(clone.GetGameObject());
    EXPECT_EQ(w.Nav.AgentCount(), 1u);
}

TEST(NavMesh, TypesAreNamedForDocuments) {
    Engine::Scene::TypeRegistry registry;
    Engine::Nav::RegisterNavTypes(registry);
    const auto* agent = registry.FindComponent("NavAgent");
    ASSERT_NE(agent, nullptr);
    ASSERT_NE(agent->Fields, nullptr);
    for (const char* field : {"Speed", "Acceleration", "AngularSpeed", "StoppingDistance", "Radius",
                              "AvoidancePriority", "UpdateRotation", "IsStopped", "FollowSurfaceHeight"}) {
        EXPECT_NE(agent->Fields->Find(field), nullptr) << field;
    }
    const auto* walkable = registry.FindComponent("NavWalkable");
    ASSERT_NE(walkable, nullptr);
    EXPECT_NE(walkable->Fields->Find("Size"), nullptr);
}

TEST(NavMesh, BadSizesAndSettingsAreReported) {
    Engine::Core::ScopedLogCapture log;
    NavWorld w;
    w.Level({"##"});
    GameObject& bad = w.Tile(5, 0);
    bad.GetComponent<NavWalkable>()->Size = {-1, 1};
    EXPECT_FALSE(w.Nav.IsWalkable({5, 0, 0}));
    EXPECT_TRUE(w.Nav.IsWalkable({1, 0, 0}));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "Size (-1"));
    w.Nav.SetSettings({.CellSize = -2.0f});
    EXPECT_EQ(w.Nav.Settings().CellSize, Engine::Nav::NavGrid::MinCellSize);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "CellSize"));
    w.Nav.SetSettings({.CellSize = 0.5f});
    EXPECT_EQ(w.Nav.Grid().CellSize(), 0.5f); // a new cell size rebuilds
    EXPECT_TRUE(w.Nav.IsWalkable({1, 0, 0}));
}
