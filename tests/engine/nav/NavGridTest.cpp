// The grid on its own: paths, string pulling, nearest points, sliding moves, sight lines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tests/engine/nav/NavTestSupport.h"

using namespace NavTest;

namespace {

// Every leg of the path stays on the area and no corner sits in a hole.
void ExpectPathOnArea(const NavGrid& grid, const std::vector<Vector3>& corners) {
    ASSERT_GE(corners.size(), 2u);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_TRUE(grid.IsWalkable(corners[i])) << "corner " << i;
        if (i > 0) {
            EXPECT_TRUE(grid.LineOfSight(corners[i - 1], corners[i])) << "leg " << i;
        }
    }
}

float Length(const std::vector<Vector3>& corners) {
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i)
        length += FlatDistance(corners[i - 1], corners[i]);
    return length;
}

} // namespace

TEST(NavGrid, OpenGroundGivesAStraightPath) {
    NavGrid grid = GridFromMap({"########", "########", "########"});
    std::vector<Vector3> corners;
    ASSERT_EQ(grid.FindPath({0.1f, 0, 0.2f}, {6.7f, 0, 1.9f}, corners), NavPathStatus::Complete);
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_FLOAT_EQ(corners[0].x, 0.1f);
    EXPECT_FLOAT_EQ(corners[1].z, 1.9f);
}

TEST(NavGrid, PathGoesAroundAWallAndIsPulledTight) {
    // Wall at x = 3 from z = 0 to 3; the way round is over its top at z = 3.5.
    const Map map = {
        "###.###", "###.###", "###.###", "###.###", "#######",
    };
    NavGrid grid = GridFromMap(map);
    std::vector<Vector3> corners;
    ASSERT_EQ(grid.FindPath({1, 0, 0}, {5, 0, 0}, corners), NavPathStatus::Complete);
    ExpectPathOnArea(grid, corners);
    // Shortest way in the plane: to the wall's top corners and down again. Corners lie on cell
    // centres, half a cell clear of the wall, which costs a few per cent; an unsmoothed
    // 8-connected path costs over 10 %.
    const float shortest = 2.0f * std::hypot(1.5f, 3.5f) + 1.0f;
    EXPECT_GE(Length(corners), shortest);
    EXPECT_LE(Length(corners), shortest * 1.06f);
    EXPECT_LE(corners.size(), 5u);
}

TEST(NavGrid, PathThroughAGapInAWall) {
    const Map map = {
        "#####.#####",
        "###########",
        "#####.#####",
        "#####.#####",
    };
    NavGrid grid = GridFromMap(map);
    std::vector<Vector3> corners;
    ASSERT_EQ(grid.FindPath({1, 0, 3}, {9, 0, 3}, corners), NavPathStatus::Complete);
    ExpectPathOnArea(grid, corners);
    bool throughGap = false;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        // The leg that crosses x = 5 does so inside the gap row.
        const Vector3 a = corners[i - 1];
        const Vector3 b = corners[i];
        if ((a.x - 5) * (b.x - 5) <= 0 && a.x != b.x) {
            const float z = a.z + (b.z - a.z) * (5 - a.x) / (b.x - a.x);
            throughGap = z > 0.5f && z < 1.5f;
        }
    }
    EXPECT_TRUE(throughGap);
}

TEST(NavGrid, UnreachableDestinationGivesAPartialPathToTheNearestReachablePoint) {
    // Two islands; the target is on the right one.
    NavGrid grid = GridFromMap({"###..###", "###..###"});
    std::vector<Vector3> corners;
    ASSERT_EQ(grid.FindPath({0, 0, 0}, {6, 0, 1}, corners), NavPathStatus::Partial);
    ExpectPathOnArea(grid, corners);
    EXPECT_NEAR(corners.back().x, 2.5f, 0.01f);
    EXPECT_NEAR(corners.back().z, 1.0f, 0.01f);
}

TEST(NavGrid, NearestWalkablePoint) {
    // Tiles cover x in [-0.5, 4.5], z in [-0.5, 2.5], with a hole at (2, 1).
    NavGrid grid = GridFromMap({"#####", "##.##", "#####"});
    struct Case {
        Vector3 Point;
        Vector3 Expected;
    };
    const Case cases[] = {
        {{1.0f, 0.0f, 0.2f}, {1.0f, 0.0f, 0.2f}},     // on the area: itself
        {{-3.0f, 0.0f, 1.0f}, {-0.5f, 0.0f, 1.0f}},   // off the left edge
        {{2.0f, 0.0f, 9.0f}, {2.0f, 0.0f, 2.5f}},     // off the far edge
        {{10.0f, 7.0f, -10.0f}, {4.5f, 7.0f, -0.5f}}, // off a corner; y kept
        {{2.1f, 0.0f, 1.0f}, {2.5f, 0.0f, 1.0f}},     // in the hole, nearer its right side
        {{2.0f, 0.0f, 0.6f}, {2.0f, 0.0f, 0.5f}},     // in the hole, nearer its near side
    };
    for (const Case& c : cases) {
        Vector3 nearest;
        ASSERT_TRUE(grid.Nearest(c.Point, nearest));
        EXPECT_NEAR(nearest.x, c.Expected.x, 2e-3f) << c.Point.x << ", " << c.Point.z;
        EXPECT_NEAR(nearest.z, c.Expected.z, 2e-3f) << c.Point.x << ", " << c.Point.z;
        EXPECT_EQ(nearest.y, c.Expected.y);
        EXPECT_TRUE(grid.IsWalkable(nearest));
    }
    Vector3 unused;
    EXPECT_FALSE(grid.Nearest({std::numeric_limits<float>::quiet_NaN(), 0, 0}, unused));
    EXPECT_FALSE(NavGrid().Nearest({0, 0, 0}, unused));
    EXPECT_FALSE(GridFromMap({"...."}).Nearest({0, 0, 0}, unused));
}

TEST(NavGrid, MovesStopAtEdgesAndSlideAlongThem) {
    // x in [-0.5, 3.5], z in [-0.5, 1.5]; hole at (2, 1).
    NavGrid grid = GridFromMap({"####", "##.#"});
    struct Case {
        const char* Name;
        Vector3 From;
        Vector3 Delta;
        Vector3 Expected;
    };
    const Case cases[] = {
        {"inside", {0, 0, 0}, {1, 0, 0.5f}, {1, 0, 0.5f}},
        {"into the right edge", {3, 0, 0}, {5, 0, 0}, {3.5f, 0, 0}},
        {"slides along the far edge", {1, 0, 1}, {0.5f, 0, 3}, {1.5f, 0, 1.5f}},
        {"stops before the hole", {1, 0, 1}, {2, 0, 0}, {1.5f, 0, 1}},
        {"goes round the hole corner only along one axis", {2, 0, 0}, {0, 0, 1}, {2, 0, 0.5f}},
        {"huge step", {1, 0, 0}, {-1e9f, 0, 1e9f}, {-0.5f, 0, 1.5f}},
    };
    for (const Case& c : cases) {
        const Vector3 end = grid.Move(c.From, c.Delta);
        EXPECT_NEAR(end.x, c.Expected.x, 2e-3f) << c.Name;
        EXPECT_NEAR(end.z, c.Expected.z, 2e-3f) << c.Name;
        EXPECT_TRUE(grid.IsWalkable(end)) << c.Name;
    }
    // A start off the area does not move; a non-finite step does not either.
    EXPECT_EQ(grid.Move({2, 0, 1}, {1, 0, 0}).x, 2.0f);
    EXPECT_EQ(grid.Move({0, 0, 0}, {std::numeric_limits<float>::infinity(), 0, 0}).x, 0.0f);
}

TEST(NavGrid, NothingSqueezesBetweenTwoHolesMeetingAtACorner) {
    // Holes at (1, 0) and (2, 1) meet at the point (1.5, 0.5); the tile (2, 0) touches the rest
    // of the area only there.
    NavGrid grid = GridFromMap({"#.#", "##.", "###"});
    EXPECT_FALSE(grid.LineOfSight({1.2f, 0, 0.8f}, {1.8f, 0, 0.2f}));
    EXPECT_FALSE(grid.LineOfSight({1.0f, 0, 1.0f}, {2.0f, 0, 0.0f}));
    EXPECT_TRUE(grid.LineOfSight({0.0f, 0, 0.0f}, {1.0f, 0, 2.0f}));
    const Vector3 end = grid.Move({1.4f, 0, 0.6f}, {0.2f, 0, -0.2f});
    EXPECT_NEAR(end.x, 1.5f, 2e-3f);
    EXPECT_NEAR(end.z, 0.5f, 2e-3f);
    EXPECT_TRUE(grid.IsWalkable(end));
    EXPECT_LT(end.x, 1.5f);
    std::vector<Vector3> corners;
    EXPECT_EQ(grid.FindPath({0, 0, 0}, {2, 0, 0}, corners), NavPathStatus::Partial);
    ExpectPathOnArea(grid, corners);
}

TEST(NavGrid, FootprintsFollowTheirTurn) {
    NavGrid grid;
    grid.Reset(0.25f, {-3, 0, -3}, {3, 0, 3});
    // A 4 x 1 strip turned 90 degrees lies along z.
    const std::size_t cells = grid.FillFootprint({0, 0.5f, 0}, {0, 0, 1}, {-1, 0, 0}, 2.0f, 0.5f, 0.5f);
    EXPECT_EQ(cells, 16u * 4u);
    EXPECT_EQ(grid.WalkableCount(), cells);
    EXPECT_TRUE(grid.IsWalkable({0.4f, 0, 1.9f}));
    EXPECT_FALSE(grid.IsWalkable({1.9f, 0, 0.4f}));
    float height = 0.0f;
    ASSERT_TRUE(grid.HeightAt({0, 0, 1}, height));
    EXPECT_EQ(height, 0.5f);
    // Overlaps keep the higher surface.
    grid.FillFootprint({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.5f, 0.5f, 1.25f);
    ASSERT_TRUE(grid.HeightAt({0, 0, 0}, height));
    EXPECT_EQ(height, 1.25f);
    EXPECT_EQ(grid.WalkableCount(), cells);
}

TEST(NavGrid, RefusesBadInput) {
    NavGrid grid = GridFromMap({"###"});
    std::vector<Vector3> corners{{1, 1, 1}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(grid.FindPath({nan, 0, 0}, {2, 0, 0}, corners), NavPathStatus::Invalid);
    EXPECT_TRUE(corners.empty());
    EXPECT_EQ(NavGrid().FindPath({0, 0, 0}, {1, 0, 0}, corners), NavPathStatus::Invalid);
    // An area too large for the grid is refused with an error, not allocated.
    Engine::Core::ScopedLogCapture log;
    NavGrid huge;
    huge.Reset(0.01f, {-1e5f, 0, -1e5f}, {1e5f, 0, 1e5f});
    EXPECT_TRUE(huge.Empty());
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "cells"));
    NavGrid inverted;
    inverted.Reset(0.25f, {1, 0, 1}, {0, 0, 0});
    EXPECT_TRUE(inverted.Empty());
    // Footprints far outside the int range of cells mark nothing and leave the grid alone.
    const std::size_t walkable = grid.WalkableCount();
    for (const Vector3 far : {Vector3{1e30f, 0, 0}, Vector3{-1e30f, 0, 1e30f}}) {
        EXPECT_EQ(grid.FillFootprint(far, {1, 0, 0}, {0, 0, 1}, 0.5f, 0.5f, 0.0f), 0u);
        EXPECT_TRUE(NavGrid::FootprintCells(0.25f, far, {1, 0, 0}, {0, 0, 1}, 0.5f, 0.5f)
                        .Intersection(grid.Cells())
                        .Empty());
    }
    EXPECT_EQ(grid.WalkableCount(), walkable);
    // One reaching past the int range in every direction covers the whole grid.
    EXPECT_EQ(grid.FillFootprint({1, 0, 0}, {1, 0, 0}, {0, 0, 1}, 3e38f, 3e38f, 0.0f),
              static_cast<std::size_t>(grid.Width() * grid.Depth()));
}

TEST(NavGrid, SearchFindsTheShortestWalkOnRandomMaps) {
    // Against a plain Dijkstra over the same cells and move rule (8 neighbours, diagonals only
    // past two walkable cells), on cluttered maps of 1-unit cells.
    constexpr int W = 24;
    constexpr int D = 18;
    Engine::Core::Random::InitState(11);
    for (int map = 0; map < 40; ++map) {
        const float density = 0.1f + 0.3f * static_cast<float>(map % 4) / 3.0f;
        std::vector<std::uint8_t> free(W * D);
        NavGrid grid;
        grid.Reset(1.0f, {0.0f, 0.0f, 0.0f}, {W - 1.0f, 0.0f, D - 1.0f});
        for (int k = 0; k < D; ++k) {
            for (int i = 0; i < W; ++i) {
                free[k * W + i] = Engine::Core::Random::Value() >= density;
                if (free[k * W + i])
                    grid.FillFootprint({i + 0.5f, 0, k + 0.5f}, {1, 0, 0}, {0, 0, 1}, 0.5f, 0.5f, 0);
            }
        }
        auto isFree = [&](int i, int k) { return i >= 0 && k >= 0 && i < W && k < D && free[k * W + i]; };
        for (int query = 0; query < 10; ++query) {
            const int s = Engine::Core::Random::Range(0, W * D);
            if (!free[s]) continue;
            // Dijkstra from s.
            std::vector<float> dist(W * D, std::numeric_limits<float>::infinity());
            std::vector<bool> done(W * D, false);
            using Entry = std::pair<float, int>;
            std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
            dist[s] = 0.0f;
            open.push({0.0f, s});
            while (!open.empty()) {
                const int best = open.top().second;
                open.pop();
                if (done[best]) continue;
                done[best] = true;
                const int i = best % W;
                const int k = best / W;
                for (int dz = -1; dz <= 1; ++dz) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if ((dx == 0 && dz == 0) || !isFree(i + dx, k + dz)) continue;
                        if (dx != 0 && dz != 0 && (!isFree(i + dx, k) || !isFree(i, k + dz))) continue;
                        const float step = (dx != 0 && dz != 0) ? std::sqrt(2.0f) : 1.0f;
                        const int n = (k + dz) * W + i + dx;
                        if (dist[best] + step < dist[n]) {
                            dist[n] = dist[best] + step;
                            open.push({dist[n], n});
                        }
                    }
                }
            }
            for (int t = 0; t < W * D; t += 7) {
                if (!free[t]) continue;
                const Vector3 from{s % W + 0.5f, 0, s / W + 0.5f};
                const Vector3 to{t % W + 0.5f, 0, t / W + 0.5f};
                std::vector<Vector3> corners;
                const NavPathStatus status = grid.FindPath(from, to, corners);
                if (dist[t] == std::numeric_limits<float>::infinity()) {
                    ASSERT_EQ(status, NavPathStatus::Partial)
                        << "map " << map << " from " << s << " to " << t;
                    continue;
                }
                ASSERT_EQ(status, NavPathStatus::Complete) << "map " << map << " from " << s << " to " << t;
                ASSERT_NEAR(grid.LastSearchCost(), dist[t], 1e-3f)
                    << "map " << map << " from " << s << " to " << t;
                ExpectPathOnArea(grid, corners);
                ASSERT_LE(Length(corners), dist[t] + 1e-3f);
            }
        }
    }
}
