// Bots on a large generated level (bench/support/GeneratedLevel.h): the game's real content with
// level_01 replaced by a square grid of garbage tiles (30 pieces a tile; 8000 pieces: 17 x 17 tiles,
// 68 units across), the base and a bought storage in the middle, and 20 bots spawned at the storage.
//
// BM_BotsFrame/20: one runtime tick (1/60 s: input, physics, every game system, tweens, the agents'
//   step with avoidance and re-pathing; no rendering) while the bots walk to random pieces,
//   vacuum them up and unload into the storage. The harness empties the storage between frames
//   (outside the timing) so the bots never wait for room. BM_BotsFrame/0 is the same level without
//   bots. Counters: heap allocations per frame and the share of frames that allocate at all (the
//   bots' own work allocates nothing in steady state), path queries per frame, bots and pieces
//   left.
//
// COMPARE_BotPathQuery_ours / _base: one path between random walkable points of the same level
//   (with a pond left out every fifth tile on both axes, so paths go round things), as bots ask
//   for them: ours is NavGrid::FindPath (jump points over the cells, then string pulling into
//   corners); base is the plain grid search it replaces: A* over the same 8-connected cells with
//   the octile distance, no corner cutting, a binary heap, returning the cells of the path.
//   items_per_second is path queries per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <vector>

#include "apps/quorvel/Game.h"
#include "bench/support/GeneratedLevel.h"
#include "engine/core/Random.h"
#include "engine/ecs/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/Components.h"
#include "src/game/pools/GarbageBlocksPool.h"
#include "tests/support/AllocationCounter.h"

namespace {

namespace General = Modules::Quorvel::General;
using Engine::Core::Vector3;
using Quorvel::Bench::GridSide;

constexpr int Pieces = 8000;

// The base at (0, 0, -4), the storage (bought) right of it, ground around them, garbage tiles
// everywhere else sharing the pieces, and `bots` bots spawned at the storage.
struct BotsOnLevel : Quorvel::Bench::GameOnGeneratedLevel {
    Engine::Ecs::Entity Storage;

    BotsOnLevel(int pieces, int bots)
        : GameOnGeneratedLevel("bots", {.Pieces = pieces, .Storage = true}, {}) {
        if (!Error().empty()) return;
        Storage = FindStorage();
        if (!Error().empty()) return;
        for (int i = 0; i < bots; ++i) { // one bot a frame per storage
            Storage.Get<General::SpawnBotSignal>();
            Tick();
        }
    }

    // What the player would do: take the storage's blocks (back to the pool), so bots always find room.
    void EmptyStorage() {
        auto& pile = Storage.Get<General::GarbagePile>();
        for (auto& block : pile.Blocks)
            if (auto* visuals = block.Get()) Blocks->ReturnToPool(*visuals);
        pile.Blocks.clear();
        pile.Reset();
    }
};

void BM_BotsFrame(benchmark::State& state) {
    const int bots = static_cast<int>(state.range(0));
    BotsOnLevel level(Pieces, bots);
    if (!level.Error().empty()) {
        state.SkipWithError(level.Error().c_str());
        return;
    }
    auto& botFilter = level.World->GetFilter<Engine::Ecs::Inc<General::Bot>>();
    auto& asking = level.World->GetFilter<Engine::Ecs::Inc<General::Bot, General::GetNewBotTarget>>();
    // Ten seconds: every bot on its way, pools, filters and path buffers at working size.
    for (int i = 0; i < 600; ++i) {
        level.EmptyStorage();
        level.Tick();
    }
    long allocations = 0;
    double queries = 0;
    std::vector<long> perFrame;
    perFrame.reserve(1 << 16);
    for (auto _ : state) {
        state.PauseTiming();
        level.EmptyStorage();
        queries += asking.Count(); // each asking bot gets a path this frame
        state.ResumeTiming();
        const long before = Quorvel::Testing::AllocationCount();
        level.Tick();
        const long made = Quorvel::Testing::AllocationCount() - before;
        allocations += made;
        if (perFrame.size() < perFrame.capacity()) perFrame.push_back(made);
    }
    long withAllocations = 0;
    for (long made : perFrame)
        withAllocations += made > 0 ? 1 : 0;
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["bots"] = botFilter.Count();
    state.counters["pieces_left"] = level.World->GetFilter<Engine::Ecs::Inc<General::Garbage>>().Count();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    // Most frames allocate nothing; the few that do are the round's periodic save and the scene's
    // deferred destruction of collected pieces.
    state.counters["frames_allocating"] =
        perFrame.empty() ? 0.0 : static_cast<double>(withAllocations) / static_cast<double>(perFrame.size());
    state.counters["path_queries_per_frame"] = queries / frames;
}
BENCHMARK(BM_BotsFrame)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- Path queries ----

// The generated level's walkable area (with ponds) in a runtime of its own.
struct PathLevel {
    Engine::Scene::Runtime Rt;
    Engine::Nav::NavMesh Nav{Rt};
    float Half = 0.0f;

    PathLevel() {
        const int side = GridSide(Pieces);
        for (int i = -side / 2; i < side / 2; ++i)
            for (int j = -side / 2; j < side / 2; ++j) {
                const bool ring = std::abs(i) <= 1 && std::abs(j) <= 1;
                if (!ring && (i + 100) % 5 == 2 && (j + 100) % 5 == 2) continue;
                auto& tile = Rt.CreateObject("tile");
                tile.GetTransform().SetPosition(
                    {4.0f * static_cast<float>(i), 0.0f, 4.0f * static_cast<float>(j) - 4.0f});
                tile.AddComponent<Engine::Nav::NavWalkable>().Size = {4.0f, 4.0f};
            }
        Half = 2.0f * static_cast<float>(side);
        Engine::Core::Random::InitState(7);
    }
    Vector3 RandomPoint() {
        for (;;) {
            const Vector3 p{Engine::Core::Random::Range(-Half, Half), 0.0f,
                            Engine::Core::Random::Range(-Half - 4.0f, Half - 4.0f)};
            if (Nav.IsWalkable(p)) return p;
        }
    }
    std::vector<std::pair<Vector3, Vector3>> Queries(int count) {
        std::vector<std::pair<Vector3, Vector3>> pairs;
        for (int i = 0; i < count; ++i)
            pairs.emplace_back(RandomPoint(), RandomPoint());
        return pairs;
    }
};

// Plain A* over a copy of the grid's cells: 8-connected, a diagonal only when both cells beside it
// are free, the octile distance as heuristic, a binary heap with lazy deletion. Scratch is sized
// once; a search allocates nothing.
class PlainGridSearch {
public:
    explicit PlainGridSearch(const Engine::Nav::NavGrid& grid)
        : _size(grid.CellSize()), _originX(grid.OriginX()), _originZ(grid.OriginZ()), _width(grid.Width()),
          _depth(grid.Depth()) {
        _free.resize(static_cast<std::size_t>(_width * _depth));
        for (int z = 0; z < _depth; ++z)
            for (int x = 0; x < _width; ++x)
                _free[Index(x, z)] = grid.IsWalkable(Centre(x, z)) ? 1 : 0;
        _g.resize(_free.size());
        _parent.resize(_free.size());
        _stamp.resize(_free.size());
        _closed.resize(_free.size());
        _heap.reserve(_free.size());
        _path.reserve(_free.size());
    }

    // The cells of a path from `from` to `to` (both must be on free cells); false when none.
    bool Find(Vector3 from, Vector3 to) {
        _path.clear();
        const int sx = Cell(from.x, _originX), sz = Cell(from.z, _originZ);
        const int gx = Cell(to.x, _originX), gz = Cell(to.z, _originZ);
        if (!Free(sx, sz) || !Free(gx, gz)) return false;
        ++_search;
        _heap.clear();
        const std::size_t start = Index(sx, sz), goal = Index(gx, gz);
        Open(start, 0.0f, Heuristic(sx, sz, gx, gz), -1);
        constexpr int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
        constexpr int dz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
        constexpr float Diagonal = 1.41421356f;
        while (!_heap.empty()) {
            std::pop_heap(_heap.begin(), _heap.end(), Later);
            const Entry top = _heap.back();
            _heap.pop_back();
            const std::size_t cell = top.Cell;
            if (_closed[cell] == _search) continue;
            _closed[cell] = _search;
            if (cell == goal) {
                for (std::int64_t c = static_cast<std::int64_t>(goal); c >= 0;
                     c = _parent[static_cast<std::size_t>(c)])
                    _path.push_back(static_cast<std::uint32_t>(c));
                return true;
            }
            const int x = static_cast<int>(cell % static_cast<std::size_t>(_width));
            const int z = static_cast<int>(cell / static_cast<std::size_t>(_width));
            for (int k = 0; k < 8; ++k) {
                const int nx = x + dx[k], nz = z + dz[k];
                if (!Free(nx, nz)) continue;
                if (k >= 4 && (!Free(x + dx[k], z) || !Free(x, z + dz[k]))) continue;
                const std::size_t next = Index(nx, nz);
                if (_closed[next] == _search) continue;
                const float g = _g[cell] + (k >= 4 ? Diagonal : 1.0f);
                if (_stamp[next] == _search && g >= _g[next]) continue;
                Open(next, g, g + Heuristic(nx, nz, gx, gz), static_cast<std::int64_t>(cell));
            }
        }
        return false;
    }
    std::size_t PathCells() const { return _path.size(); }

private:
    struct Entry {
        float F;
        std::uint32_t Cell;
    };
    static bool Later(const Entry& a, const Entry& b) { return a.F > b.F; }
    std::size_t Index(int x, int z) const { return static_cast<std::size_t>(z * _width + x); }
    bool Free(int x, int z) const {
        return x >= 0 && z >= 0 && x < _width && z < _depth && _free[Index(x, z)] != 0;
    }
    int Cell(float v, int origin) const { return static_cast<int>(std::floor(v / _size)) - origin; }
    Vector3 Centre(int x, int z) const {
        return {(static_cast<float>(x + _originX) + 0.5f) * _size, 0.0f,
                (static_cast<float>(z + _originZ) + 0.5f) * _size};
    }
    static float Heuristic(int x, int z, int gx, int gz) {
        const float ax = static_cast<float>(std::abs(x - gx)), az = static_cast<float>(std::abs(z - gz));
        return std::max(ax, az) + 0.41421356f * std::min(ax, az);
    }
    void Open(std::size_t cell, float g, float f, std::int64_t parent) {
        _g[cell] = g;
        _parent[cell] = parent;
        _stamp[cell] = _search;
        _heap.push_back({f, static_cast<std::uint32_t>(cell)});
        std::push_heap(_heap.begin(), _heap.end(), Later);
    }

    float _size;
    int _originX, _originZ, _width, _depth;
    std::vector<std::uint8_t> _free;
    std::vector<float> _g;
    std::vector<std::int64_t> _parent;
    std::vector<std::uint32_t> _stamp, _closed;
    std::vector<Entry> _heap;
    std::vector<std::uint32_t> _path;
    std::uint32_t _search = 0;
};

void COMPARE_BotPathQuery_ours(benchmark::State& state) {
    PathLevel level;
    const auto pairs = level.Queries(1024);
    std::vector<Vector3> corners;
    Engine::Nav::NavGrid& grid = const_cast<Engine::Nav::NavGrid&>(level.Nav.Grid());
    for (const auto& [from, to] : pairs)
        grid.FindPath(from, to, corners); // scratch at full size
    std::size_t next = 0;
    const long before = Quorvel::Testing::AllocationCount();
    for (auto _ : state) {
        const auto& [from, to] = pairs[next++ % pairs.size()];
        grid.FindPath(from, to, corners);
        benchmark::DoNotOptimize(corners.data());
    }
    state.counters["allocs_per_query"] =
        static_cast<double>(Quorvel::Testing::AllocationCount() - before) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["cells"] = static_cast<double>(grid.Width()) * grid.Depth();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(COMPARE_BotPathQuery_ours)->Unit(benchmark::kMicrosecond);

void COMPARE_BotPathQuery_base(benchmark::State& state) {
    PathLevel level;
    const auto pairs = level.Queries(1024);
    PlainGridSearch search(level.Nav.Grid());
    std::size_t next = 0;
    const long before = Quorvel::Testing::AllocationCount();
    for (auto _ : state) {
        const auto& [from, to] = pairs[next++ % pairs.size()];
        benchmark::DoNotOptimize(search.Find(from, to));
    }
    state.counters["allocs_per_query"] =
        static_cast<double>(Quorvel::Testing::AllocationCount() - before) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(COMPARE_BotPathQuery_base)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
