// Navigation benchmarks on a 40 x 40 tile level (1 x 1 tiles, 0.25 cells: 160 x 160 cells) with
// ponds and two long walls with gaps, so paths have to go round things.
//   NavFrame/1:   50 agents, each given a new random destination once a second (spread over the
//                 frames), one 1/60 s frame per iteration: nav's step plus the re-paths due.
//   NavFrame/0:   the same agents given a new destination only when they arrive, as bots are.
//   NavPathQuery: one NavMesh::FindPath between random walkable points.
//   NavRebuild:   one tile toggled, then a query (the lazy rebuild it causes: a partial one).
//   NavPoseCheck: a step with no agents: the pass over the walkables that looks for moves
//                 (items are walkables, so items_per_second gives the cost of one).
//   COMPARE_nav_tile_tween_ours / _base: one frame with 20 agents walking while a tile plays its
//                 purchase tween, its matrix changing every frame; ours rebuilds the tile's cells
//                 and re-plans the agents the change can matter to, base (PartialRebuilds off)
//                 rebuilds everything and re-plans every agent. Items are frames; replans_per_frame
//                 counts paths found at the step.
// Medians of the individual frames / queries are reported as counters (median_us, p90_us), next
// to Google Benchmark's mean; allocs_per_frame counts heap allocations after 30 s of frames (agents
// keep room for 32 corners; what is left is search scratch growing to a new high now and then).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Runtime.h"
#include "tests/support/AllocationCounter.h"

using Engine::Core::Random;
using Engine::Core::Vector3;
using Engine::Nav::NavAgent;
using Engine::Nav::NavMesh;
using Engine::Nav::NavPath;
using Engine::Nav::NavWalkable;
using Engine::Scene::GameObject;
using Engine::Scene::Runtime;

namespace {

constexpr int Side = 40;
constexpr int Agents = 50;
constexpr int FramesPerSecond = 60;
constexpr float Dt = 1.0f / FramesPerSecond;

bool IsHole(int x, int z) {
    // 3 x 3 ponds in every 8 x 8 block, and walls at x = 13 (gap at the top) and x = 27 (gap at
    // the bottom).
    if (x % 8 >= 3 && x % 8 <= 5 && z % 8 >= 3 && z % 8 <= 5) return true;
    if (x == 13 && z < 34) return true;
    if (x == 27 && z > 5) return true;
    return false;
}

struct Level {
    Runtime Rt;
    NavMesh Nav{Rt};
    std::vector<GameObject*> Tiles;

    Level() {
        for (int z = 0; z < Side; ++z) {
            for (int x = 0; x < Side; ++x) {
                if (IsHole(x, z)) continue;
                GameObject& tile = Rt.CreateObject("tile");
                tile.GetTransform().SetPosition({static_cast<float>(x), 0.0f, static_cast<float>(z)});
                tile.AddComponent<NavWalkable>();
                Tiles.push_back(&tile);
            }
        }
        Random::InitState(7);
    }
    Vector3 RandomPoint() {
        for (;;) {
            const Vector3 p{Random::Range(-0.5f, Side - 0.5f), 0.0f, Random::Range(-0.5f, Side - 0.5f)};
            if (Nav.IsWalkable(p)) return p;
        }
    }
};

double Percentile(std::vector<double>& values, double q) {
    if (values.empty()) return 0.0;
    const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

void Report(benchmark::State& state, std::vector<double>& micros) {
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p90_us"] = Percentile(micros, 0.9);
}

double MicrosSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// The timed frames: each frame's microseconds (median_us, p90_us) and the heap allocations of them
// all (allocs_per_frame). Returns how many frames ran.
template <class Frame> long RunTimedFrames(benchmark::State& state, Frame& runFrame) {
    std::vector<double> micros;
    micros.reserve(1 << 16);
    const long allocationsBefore = Quorvel::Testing::AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        runFrame();
        const double took = MicrosSince(start);
        if (micros.size() < micros.capacity()) micros.push_back(took);
        ++frames;
    }
    const long allocations = Quorvel::Testing::AllocationCount() - allocationsBefore;
    Report(state, micros);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    return frames;
}

void NavFrame(benchmark::State& state) {
    Level level;
    std::vector<NavAgent*> agents;
    for (int i = 0; i < Agents; ++i) {
        GameObject& object = level.Rt.CreateObject("bot");
        object.GetTransform().SetPosition(level.RandomPoint());
        NavAgent& agent = object.AddComponent<NavAgent>();
        agent.Speed = 4.0f;
        agent.StoppingDistance = 0.5f;
        agent.Radius = 0.4f;
        agent.AvoidancePriority = Random::Range(10, 100);
        agents.push_back(&agent);
    }
    const bool everySecond = state.range(0) != 0;
    long frame = 0;
    long repaths = 0;
    auto runFrame = [&] {
        for (int i = 0; i < Agents; ++i) {
            NavAgent& agent = *agents[static_cast<std::size_t>(i)];
            // Every second: agent i at frames i * 60 / 50 (mod 60), spread out. Else on arrival.
            const bool due = everySecond ? frame % FramesPerSecond == (i * FramesPerSecond) / Agents
                                         : agent.RemainingDistance() <= agent.StoppingDistance;
            if (due) {
                agent.SetDestination(level.RandomPoint());
                ++repaths;
            }
        }
        level.Rt.Tick(Dt);
        ++frame;
    };
    for (int i = 0; i < 30 * FramesPerSecond; ++i)
        runFrame(); // paths and scratch at full size

    const long repathsBefore = repaths;
    const long frames = RunTimedFrames(state, runFrame);
    state.counters["repaths_per_frame"] =
        static_cast<double>(repaths - repathsBefore) / static_cast<double>(frames);
    state.SetItemsProcessed(frames * Agents);
}
BENCHMARK(NavFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One frame of the level while a tile plays its purchase tween (scale 0.2 -> 1, rising from
// y -0.25 to 0, over 0.5 s, started again at once), so its world matrix changes every frame, with
// TweenAgents agents walking to a new destination whenever they arrive, as bots do.
constexpr int TweenAgents = 20;

void TileTween(benchmark::State& state, bool partial) {
    Level level;
    Engine::Nav::NavMeshSettings settings = level.Nav.Settings();
    settings.PartialRebuilds = partial;
    level.Nav.SetSettings(settings);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < TweenAgents; ++i) {
        GameObject& object = level.Rt.CreateObject("bot");
        object.GetTransform().SetPosition(level.RandomPoint());
        NavAgent& agent = object.AddComponent<NavAgent>();
        agent.Speed = 4.0f;
        agent.StoppingDistance = 0.5f;
        agent.Radius = 0.4f;
        agent.AvoidancePriority = Random::Range(10, 100);
        agents.push_back(&agent);
    }
    // A tile on open ground between two ponds, on the way of agents crossing the middle.
    GameObject* tweened = nullptr;
    for (GameObject* tile : level.Tiles) {
        const Vector3 p = tile->GetTransform().Position();
        if (p.x == 18.0f && p.z == 18.0f) tweened = tile;
    }
    Engine::Scene::Transform& tweenedTransform = tweened->GetTransform();
    long frame = 0;
    long repaths = 0;
    long paths = 0; // paths found, counted by the agents' corner buffers changing (they swap per path)
    std::vector<const Vector3*> corners(agents.size(), nullptr);
    auto countPaths = [&] {
        for (std::size_t i = 0; i < agents.size(); ++i) {
            const Vector3* now = agents[i]->PathCorners().data();
            if (now != corners[i]) ++paths;
            corners[i] = now;
        }
    };
    auto runFrame = [&] {
        for (NavAgent* agent : agents) {
            if (agent->RemainingDistance() <= agent->StoppingDistance) {
                agent->SetDestination(level.RandomPoint());
                ++repaths;
            }
        }
        countPaths();
        const float t =
            static_cast<float>(frame % (FramesPerSecond / 2)) / static_cast<float>(FramesPerSecond / 2);
        const float scale = 0.2f + 0.8f * t;
        tweenedTransform.SetLocalScale({scale, scale, scale});
        tweenedTransform.SetPosition({18.0f, -0.25f * (1.0f - t), 18.0f});
        level.Rt.Tick(Dt);
        countPaths();
        ++frame;
    };
    for (int i = 0; i < 30 * FramesPerSecond; ++i)
        runFrame();

    const long repathsBefore = repaths;
    const long pathsBefore = paths;
    const std::uint64_t buildsBefore = level.Nav.BuildCount();
    const long frames = RunTimedFrames(state, runFrame);
    state.counters["destinations_per_frame"] =
        static_cast<double>(repaths - repathsBefore) / static_cast<double>(frames);
    // Paths found at the step: re-plans after a change (and after an agent was pushed off its way).
    state.counters["replans_per_frame"] =
        static_cast<double>((paths - pathsBefore) - (repaths - repathsBefore)) / static_cast<double>(frames);
    state.counters["builds_per_frame"] =
        static_cast<double>(level.Nav.BuildCount() - buildsBefore) / static_cast<double>(frames);
    state.SetItemsProcessed(frames);
}

void COMPARE_nav_tile_tween_ours(benchmark::State& state) {
    TileTween(state, true);
}
BENCHMARK(COMPARE_nav_tile_tween_ours)->Unit(benchmark::kMicrosecond);

void COMPARE_nav_tile_tween_base(benchmark::State& state) {
    TileTween(state, false);
}
BENCHMARK(COMPARE_nav_tile_tween_base)->Unit(benchmark::kMicrosecond);

void NavPathQuery(benchmark::State& state) {
    Level level;
    std::vector<std::pair<Vector3, Vector3>> pairs;
    for (int i = 0; i < 1024; ++i)
        pairs.emplace_back(level.RandomPoint(), level.RandomPoint());
    NavPath path;
    level.Nav.FindPath(pairs[0].first, pairs[0].second, path);
    std::vector<double> micros;
    micros.reserve(1 << 16);
    std::size_t next = 0;
    double corners = 0.0;
    double expanded = 0.0;
    for (auto _ : state) {
        const auto& [from, to] = pairs[next++ % pairs.size()];
        const auto start = std::chrono::steady_clock::now();
        level.Nav.FindPath(from, to, path);
        const double took = MicrosSince(start);
        if (micros.size() < micros.capacity()) micros.push_back(took);
        corners += static_cast<double>(path.Corners.size());
        expanded += static_cast<double>(level.Nav.Grid().LastSearchExpanded());
        benchmark::DoNotOptimize(path.Corners.data());
    }
    Report(state, micros);
    const double queries = static_cast<double>(state.iterations());
    state.counters["corners"] = corners / queries;
    state.counters["jump_points"] = expanded / queries;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NavPathQuery)->Unit(benchmark::kMicrosecond);

void NavRebuild(benchmark::State& state) {
    Level level;
    GameObject& toggled = *level.Tiles[level.Tiles.size() / 2];
    std::vector<double> micros;
    micros.reserve(1 << 16);
    bool active = true;
    for (auto _ : state) {
        active = !active;
        const auto start = std::chrono::steady_clock::now();
        toggled.SetActive(active);
        benchmark::DoNotOptimize(level.Nav.IsWalkable({0, 0, 0}));
        const double took = MicrosSince(start);
        if (micros.size() < micros.capacity()) micros.push_back(took);
    }
    Report(state, micros);
    state.counters["cells"] = static_cast<double>(level.Nav.Grid().Width() * level.Nav.Grid().Depth());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NavRebuild)->Unit(benchmark::kMicrosecond);

void NavPoseCheck(benchmark::State& state) {
    Level level;
    level.Nav.Step(Dt);
    for (auto _ : state)
        level.Nav.Step(Dt);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(level.Nav.WalkableCount()));
}
BENCHMARK(NavPoseCheck)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
