#pragma once
// Small fixtures for the nav tests: a grid or a scene level drawn as rows of text.
//
// Maps: '#' is a walkable 1 x 1 tile, any other character a hole. Row r of the list lies at z = r,
// column c at x = c, so a tile's centre is (c, r) and it covers [c - 0.5, c + 0.5] x [r - 0.5, r + 0.5].

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGrid.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavWalkable.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace NavTest {

using Engine::Core::Vector3;
using Engine::Nav::NavAgent;
using Engine::Nav::NavGrid;
using Engine::Nav::NavMesh;
using Engine::Nav::NavPathStatus;
using Engine::Nav::NavWalkable;
using Engine::Scene::GameObject;
using Engine::Scene::Runtime;

using Map = std::vector<std::string>;

inline NavGrid GridFromMap(const Map& map, float cellSize = 0.25f) {
    NavGrid grid;
    float width = 0.0f;
    for (const std::string& row : map)
        width = std::max(width, static_cast<float>(row.size()));
    grid.Reset(cellSize, {-0.5f, 0.0f, -0.5f}, {width - 0.5f, 0.0f, static_cast<float>(map.size()) - 0.5f});
    for (std::size_t r = 0; r < map.size(); ++r) {
        for (std::size_t c = 0; c < map[r].size(); ++c) {
            if (map[r][c] != '#') continue;
            grid.FillFootprint({static_cast<float>(c), 0.0f, static_cast<float>(r)}, {1, 0, 0}, {0, 0, 1},
                               0.5f, 0.5f, 0.0f);
        }
    }
    return grid;
}

// Whether two grids have the same cells: bounds, walkability and heights (bit for bit). Gives
// the first few cells that differ.
inline ::testing::AssertionResult SameCells(const NavGrid& a, const NavGrid& b) {
    if (a.OriginX() != b.OriginX() || a.OriginZ() != b.OriginZ() || a.Width() != b.Width() ||
        a.Depth() != b.Depth() || a.CellSize() != b.CellSize()) {
        return ::testing::AssertionFailure()
               << "bounds " << a.OriginX() << "," << a.OriginZ() << " " << a.Width() << "x" << a.Depth()
               << " vs " << b.OriginX() << "," << b.OriginZ() << " " << b.Width() << "x" << b.Depth();
    }
    auto failure = ::testing::AssertionFailure();
    int differing = 0;
    for (int k = 0; k < a.Depth(); ++k) {
        for (int i = 0; i < a.Width(); ++i) {
            const Vector3 centre{(static_cast<float>(a.OriginX() + i) + 0.5f) * a.CellSize(), 0.0f,
                                 (static_cast<float>(a.OriginZ() + k) + 0.5f) * a.CellSize()};
            float ha = 0.0f;
            float hb = 0.0f;
            const bool wa = a.HeightAt(centre, ha);
            const bool wb = b.HeightAt(centre, hb);
            if (wa == wb && std::memcmp(&ha, &hb, sizeof ha) == 0) continue;
            if (++differing <= 5) {
                failure << "cell (" << a.OriginX() + i << ", " << a.OriginZ() + k
                        << "): " << (wa ? "walkable" : "blocked") << " at " << ha << " vs "
                        << (wb ? "walkable" : "blocked") << " at " << hb << "; ";
            }
        }
    }
    if (differing > 0) return failure << differing << " cells differ";
    if (a.WalkableCount() != b.WalkableCount()) {
        return ::testing::AssertionFailure()
               << "walkable count " << a.WalkableCount() << " vs " << b.WalkableCount();
    }
    return ::testing::AssertionSuccess();
}

inline float FlatDistance(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A runtime with a NavMesh, tiles from a map and agents.
struct NavWorld {
    static constexpr float FrameSeconds = 1.0f / 60.0f;

    Runtime Rt;
    NavMesh Nav{Rt};

    GameObject& Tile(float x, float z, float y = 0.0f) {
        GameObject& tile = Rt.CreateObject("tile");
        tile.GetTransform().SetPosition({x, y, z});
        tile.AddComponent<NavWalkable>();
        return tile;
    }
    void Level(const Map& map) {
        for (std::size_t r = 0; r < map.size(); ++r) {
            for (std::size_t c = 0; c < map[r].size(); ++c) {
                if (map[r][c] == '#') Tile(static_cast<float>(c), static_cast<float>(r));
            }
        }
    }
    NavAgent& Agent(Vector3 position, const char* name = "agent") {
        GameObject& object = Rt.CreateObject(name);
        object.GetTransform().SetPosition(position);
        return object.AddComponent<NavAgent>();
    }
    void Frame() { Rt.Tick(FrameSeconds); }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / FrameSeconds)); i < n; ++i)
            Frame();
    }
    // Runs until every agent has stopped (or the time is up); returns the seconds run.
    float RunUntilStill(std::initializer_list<const NavAgent*> agents, float limit = 30.0f) {
        float t = 0.0f;
        int still = 0;
        while (t < limit && still < 10) {
            Frame();
            t += FrameSeconds;
            bool moving = false;
            for (const NavAgent* a : agents)
                moving = moving || a->Velocity().SqrMagnitude() > 0.0f;
            still = moving ? 0 : still + 1;
        }
        return t;
    }
};

inline Vector3 Pos(const NavAgent& agent) {
    return agent.GetTransform().Position();
}

} // namespace NavTest
