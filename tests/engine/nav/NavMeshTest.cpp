// The service: building from walkables, lazy rebuilds, membership, registration.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/engine/nav/NavTestSupport.h"

using namespace NavTest;
using Engine::Core::Random;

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
    // A size that is not a number is not taken for a change at every step.
    bad.GetComponent<NavWalkable>()->Size = {std::numeric_limits<float>::quiet_NaN(), 1};
    w.Frame();
    const auto built = w.Nav.BuildCount();
    w.Run(0.1f);
    EXPECT_EQ(w.Nav.BuildCount(), built);
    EXPECT_FALSE(w.Nav.IsWalkable({5, 0, 0}));
    w.Nav.SetSettings({.CellSize = -2.0f});
    EXPECT_EQ(w.Nav.Settings().CellSize, Engine::Nav::NavGrid::MinCellSize);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "CellSize"));
    w.Nav.SetSettings({.CellSize = 0.5f});
    EXPECT_EQ(w.Nav.Grid().CellSize(), 0.5f); // a new cell size rebuilds
    EXPECT_TRUE(w.Nav.IsWalkable({1, 0, 0}));
}

// A change to some walkables redoes only their cells; the grid must come out as a full build
// makes it from the same walkables. Each change of the table is applied to the level as the last
// one left it, then the grid is compared with what Rebuild() makes.
TEST(NavMesh, PartialRebuildsMatchAFullBuild) {
    NavWorld w;
    w.Level({
        "########",
        "########",
        "###..###",
        "########",
        "########",
    });
    GameObject& raised = w.Tile(2, 1, 0.5f); // over the ground tiles: cells keep the higher
    GameObject& jutting = w.Tile(8, 4);      // the level's right edge at one row
    GameObject* added = nullptr;
    auto transform = [&]() -> Engine::Scene::Transform& { return raised.GetTransform(); };
    struct Change {
        const char* Name;
        std::function<void()> Apply;
        bool KeepsBounds;
    };
    const Change changes[] = {
        {"moved",
         [&] {
             transform().SetPosition({3.3f, 0.5f, 1.6f});
         },
         true},
        {"scaled",
         [&] {
             transform().SetLocalScale({1.7f, 1.0f, 0.6f});
         },
         true},
        {"turned",
         [&] {
             transform().SetEulerAngles({0.0f, 33.0f, 0.0f});
         },
         true},
        {"resized",
         [&] {
             raised.GetComponent<NavWalkable>()->Size = {2.5f, 0.5f};
         },
         true},
        {"over the hole",
         [&] {
             transform().SetPosition({3.5f, 0.5f, 2.0f});
         },
         true},
        {"lowered under the ground",
         [&] {
             transform().SetPosition({3.5f, -1.0f, 2.1f});
         },
         true},
        {"a plain tile at -0 over ground at 0",
         [&] {
             raised.GetComponent<NavWalkable>()->Size = {1.0f, 1.0f};
             transform().SetLocalScale({1.0f, 1.0f, 1.0f});
             transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
             transform().SetPosition({1.0f, -0.0f, 1.0f});
         },
         true},
        {"added over it", [&] { added = &w.Tile(1.2f, 1.1f, 0.25f); }, true},
        {"removed", [&] { w.Rt.DestroyImmediate(*added); }, true},
        {"a ground tile disabled", [&] { w.Rt.Find("tile")->GetComponent<NavWalkable>()->SetEnabled(false); },
         true},
        {"shrunk to nothing",
         [&] {
             transform().SetLocalScale({0.0f, 1.0f, 0.0f});
         },
         true},
        {"moved out of the bounds",
         [&] {
             transform().SetLocalScale({1.0f, 1.0f, 1.0f});
             transform().SetPosition({11.0f, 0.5f, 2.0f});
         },
         false},
        {"moved back in",
         [&] {
             transform().SetPosition({4.0f, 0.5f, 3.0f});
         },
         false},
        {"an edge tile removed", [&] { w.Rt.DestroyImmediate(jutting); }, false},
    };
    for (const Change& change : changes) {
        const NavGrid before = w.Nav.Grid();
        const auto build = w.Nav.BuildCount();
        change.Apply();
        w.Frame();
        const NavGrid partial = w.Nav.Grid();
        ASSERT_EQ(w.Nav.BuildCount(), build + 1) << change.Name;
        EXPECT_FALSE(w.Nav.ChangesSince(build).Everything) << change.Name;
        if (change.KeepsBounds) {
            EXPECT_TRUE(partial.Cells() == before.Cells()) << change.Name;
        } else {
            EXPECT_FALSE(partial.Cells() == before.Cells()) << change.Name;
        }
        w.Nav.Rebuild();
        EXPECT_TRUE(SameCells(partial, w.Nav.Grid())) << change.Name;
    }
}

// Many partial rebuilds in a row (moves, turns, scales, sizes, joining and leaving walkables at
// several heights) before each comparison, so what one leaves wrong the next ones build on.
TEST(NavMesh, PartialRebuildsInARowMatchAFullBuild) {
    NavWorld w;
    w.Level({
        "##########",
        "##########",
        "####..####",
        "##########",
        "##########",
        "##..######",
        "##########",
    });
    Random::InitState(11);
    std::vector<GameObject*> movers;
    for (int i = 0; i < 6; ++i)
        movers.push_back(
            &w.Tile(Random::Range(0.0f, 9.0f), Random::Range(0.0f, 6.0f), 0.25f * static_cast<float>(i % 3)));
    for (int round = 0; round < 25; ++round) {
        for (int step = 0; step < 12; ++step) {
            GameObject& mover = *movers[static_cast<std::size_t>(Random::Range(0, 6))];
            Engine::Scene::Transform& t = mover.GetTransform();
            switch (Random::Range(0, 5)) {
            case 0: {
                // Now and then well outside the level, which moves its bounds.
                const float reach = Random::Range(0, 8) == 0 ? 14.0f : 9.0f;
                t.SetPosition({Random::Range(-1.0f, reach), t.Position().y, Random::Range(-1.0f, 6.5f)});
                break;
            }
            case 1:
                t.SetEulerAngles({0.0f, Random::Range(0.0f, 360.0f), 0.0f});
                break;
            case 2: {
                const float s = Random::Range(0.0f, 2.0f);
                t.SetLocalScale({s, 1.0f, Random::Range(0.2f, 1.5f)});
                break;
            }
            case 3:
                mover.GetComponent<NavWalkable>()->Size = {Random::Range(0.1f, 3.0f),
                                                           Random::Range(0.1f, 3.0f)};
                break;
            default:
                mover.SetActive(!mover.ActiveSelf());
                break;
            }
            w.Frame();
        }
        const NavGrid partial = w.Nav.Grid();
        w.Nav.Rebuild();
        ASSERT_TRUE(SameCells(partial, w.Nav.Grid())) << "round " << round;
    }
}

// A tile playing a tween (shrinking, then sinking) rebuilds the area every frame. Only the agent
// whose way crosses it finds a new path; one walking past three rows away keeps its path, and one
// whose destination lies on a tile that only changes height keeps its path with the new height.
TEST(NavMesh, OnlyAgentsWhoseWayAChangeCrossesReplan) {
    NavWorld w;
    w.Level({
        "############",
        "############",
        "############",
        "#####.######",
        "############",
    });
    GameObject& tweened = w.Tile(5, 3);
    GameObject& step = w.Tile(11, 2);
    NavAgent& past = w.Agent({0, 0, 0}, "past");
    NavAgent& across = w.Agent({0, 0, 3}, "across");
    NavAgent& onto = w.Agent({0, 0, 1}, "onto");
    for (NavAgent* agent : {&past, &across, &onto})
        agent->Speed = 1.0f;
    ASSERT_TRUE(past.SetDestination({11, 0, 0}));
    ASSERT_TRUE(across.SetDestination({11, 0, 3}));
    ASSERT_TRUE(onto.SetDestination({11, 0, 2}));
    w.Frame();
    const std::vector<Vector3> pastPath(past.PathCorners().begin(), past.PathCorners().end());
    const Vector3* pastCorners = past.PathCorners().data();
    const Vector3* ontoCorners = onto.PathCorners().data();
    const Vector3* acrossCorners = across.PathCorners().data();
    ASSERT_EQ(across.PathCorners().size(), 2u); // straight over the tile

    const auto built = w.Nav.BuildCount();
    bool acrossReplanned = false;
    for (int frame = 0; frame < 30; ++frame) {
        const float t = static_cast<float>(frame + 1) / 30.0f;
        tweened.GetTransform().SetLocalScale({1.0f - 0.8f * t, 1.0f, 1.0f - 0.8f * t});
        step.GetTransform().SetPosition({11.0f, 0.4f * t, 2.0f});
        w.Frame();
        ASSERT_EQ(w.Nav.BuildCount(), built + static_cast<unsigned>(frame) + 1) << "frame " << frame;
        EXPECT_EQ(past.PathCorners().data(), pastCorners) << "frame " << frame;
        EXPECT_EQ(onto.PathCorners().data(), ontoCorners) << "frame " << frame;
        acrossReplanned = acrossReplanned || across.PathCorners().data() != acrossCorners;
        ASSERT_TRUE(w.Nav.IsWalkable(Pos(across))) << "frame " << frame;
    }
    ASSERT_EQ(past.PathCorners().size(), pastPath.size());
    for (std::size_t i = 0; i < pastPath.size(); ++i) {
        EXPECT_EQ(past.PathCorners()[i].x, pastPath[i].x);
        EXPECT_EQ(past.PathCorners()[i].z, pastPath[i].z);
    }
    EXPECT_NEAR(onto.PathCorners().back().y, 0.4f, 1e-6f); // the step's new height
    EXPECT_TRUE(acrossReplanned);
    // Its path now goes round what is left of the tile, and it gets there.
    Engine::Nav::NavPath fresh;
    ASSERT_TRUE(w.Nav.FindPath(Pos(across), {11, 0, 3}, fresh));
    EXPECT_NEAR(across.RemainingDistance(), fresh.Length(), 1e-3f);
    w.RunUntilStill({&past, &across, &onto});
    EXPECT_NEAR(Pos(across).x, 11.0f, 1e-3f);
    EXPECT_NEAR(Pos(across).z, 3.0f, 1e-3f);
    EXPECT_TRUE(w.Nav.IsWalkable(Pos(across)));
}

// A path kept from a mesh that went was planned on another area: the agent plans again on the
// new mesh, even when the new mesh's build count happens to match the old one's.
TEST(NavMesh, AnAgentJoiningAnotherMeshPlansOnIt) {
    Runtime rt;
    std::vector<GameObject*> row;
    for (int x = 0; x < 6; ++x) {
        GameObject& tile = rt.CreateObject("tile");
        tile.GetTransform().SetPosition({static_cast<float>(x), 0.0f, 0.0f});
        tile.AddComponent<NavWalkable>();
        row.push_back(&tile);
    }
    NavAgent& agent = rt.CreateObject("agent").AddComponent<NavAgent>();
    {
        NavMesh first(rt);
        ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
        ASSERT_EQ(first.BuildCount(), 1u);
        ASSERT_EQ(agent.PathCorners().size(), 2u); // straight along the row
    }
    // The middle of the row goes and a way round opens beside it.
    rt.DestroyImmediate(*row[3]);
    for (int x = 2; x <= 4; ++x) {
        GameObject& tile = rt.CreateObject("tile");
        tile.GetTransform().SetPosition({static_cast<float>(x), 0.0f, 1.0f});
        tile.AddComponent<NavWalkable>();
    }
    NavMesh second(rt);
    rt.Tick(1.0 / 60.0);
    EXPECT_EQ(second.BuildCount(), 1u);
    EXPECT_GT(agent.PathCorners().size(), 2u);
    EXPECT_GT(agent.RemainingDistance(), 5.0f);
}
