// ECS micro benchmarks: filter iteration against plain arrays, tag add/remove, one-frame clearing,
// entity churn, and the allocations of a steady-state group run. This binary counts heap allocations
// with replaced global allocation functions.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "engine/ecs/Ecs.h"
#include "tests/support/AllocationCounter.h"

using namespace Engine::Ecs;

namespace {

struct Position {
    float X, Y, Z;
};
struct Velocity {
    float X, Y, Z;
};
struct Frozen {};
struct SelectedTag {};
struct HitSignal {
    int Damage;
};

constexpr float Dt = 0.016f;
constexpr int FrozenEvery = 10; // one entity in ten carries the excluded type

// ---- filter iteration: ours vs plain contiguous arrays -------------------------------------------

// The scene every iteration case sweeps: n movers, one in ten frozen (excluded from the filter).
void AddMovers(World& world, int n) {
    for (int i = 0; i < n; ++i) {
        Entity e = world.NewEntity();
        e.Get<Position>() = {static_cast<float>(i), 0.0f, 0.0f};
        e.Get<Velocity>() = {1.0f, 2.0f, 3.0f};
        if (i % FrozenEvery == 0) e.Get<Frozen>();
    }
}

// The same movers as plain arrays, the frozen ones left out.
void FillMoverArrays(int n, std::vector<Position>& positions, std::vector<Velocity>& velocities) {
    for (int i = 0; i < n; ++i) {
        if (i % FrozenEvery == 0) continue;
        positions.push_back({static_cast<float>(i), 0.0f, 0.0f});
        velocities.push_back({1.0f, 2.0f, 3.0f});
    }
}

void COMPARE_ecs_filter_iterate_ours(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    AddMovers(world, n);
    auto& movers = world.GetFilter<Inc<Position, Velocity>, Exc<Frozen>>();
    for (auto _ : state) {
        for (int i : movers) {
            Position& p = movers.Get<Position>(i);
            const Velocity& v = movers.Get<Velocity>(i);
            p.X += v.X * Dt;
            p.Y += v.Y * Dt;
            p.Z += v.Z * Dt;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * movers.Count());
}

// The plain loop over contiguous arrays that both filter loops are measured against.
void RunContiguousMovers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Position> positions;
    std::vector<Velocity> velocities;
    FillMoverArrays(n, positions, velocities);
    for (auto _ : state) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            Position& p = positions[i];
            const Velocity& v = velocities[i];
            p.X += v.X * Dt;
            p.Y += v.Y * Dt;
            p.Z += v.Z * Dt;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(positions.size()));
}

void COMPARE_ecs_filter_iterate_base(benchmark::State& state) {
    RunContiguousMovers(state);
}

// The same movers a chunk at a time: runs of members whose records lie side by side, as spans, so
// the inner loop vectorises. Here runs are nine long (every tenth record is a frozen one's).
void RunMoverChunks(benchmark::State& state, World& world) {
    auto& movers = world.GetFilter<Inc<Position, Velocity>, Exc<Frozen>>();
    for (auto _ : state) {
        movers.ForEachChunk([](int, std::span<Position> p, std::span<const Velocity> v) {
            for (std::size_t k = 0; k < p.size(); ++k) {
                p[k].X += v[k].X * Dt;
                p[k].Y += v[k].Y * Dt;
                p[k].Z += v[k].Z * Dt;
            }
        });
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * movers.Count());
}

void COMPARE_ecs_filter_chunks_ours(benchmark::State& state) {
    World world;
    AddMovers(world, static_cast<int>(state.range(0)));
    RunMoverChunks(state, world);
}

void COMPARE_ecs_filter_chunks_base(benchmark::State& state) {
    RunContiguousMovers(state);
}

// Context: the frozen movers made as one batch first, so the members' records form long runs.
void BM_ecs_filter_chunks_frozen_first(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    for (int i = 0; i < n; ++i) {
        Entity e = world.NewEntity();
        e.Get<Position>() = {static_cast<float>(i), 0.0f, 0.0f};
        e.Get<Velocity>() = {1.0f, 2.0f, 3.0f};
        if (i < n / FrozenEvery) e.Get<Frozen>();
    }
    RunMoverChunks(state, world);
}

BENCHMARK(COMPARE_ecs_filter_iterate_ours)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(COMPARE_ecs_filter_iterate_base)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(COMPARE_ecs_filter_chunks_ours)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(COMPARE_ecs_filter_chunks_base)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ecs_filter_chunks_frozen_first)->Arg(10000);

// Context for the pair above. The base loop is auto-vectorised (four items per SSE step), which no
// per-entity loop can be; the same loop kept scalar shows what the indirection itself costs.
#if defined(__GNUC__) && !defined(__clang__)
#define QUORVEL_NO_VECTORIZE __attribute__((optimize("no-tree-vectorize")))
#else
#define QUORVEL_NO_VECTORIZE
#endif
QUORVEL_NO_VECTORIZE void ScalarStep(std::vector<Position>& positions,
                                     const std::vector<Velocity>& velocities) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
        Position& p = positions[i];
        const Velocity& v = velocities[i];
        p.X += v.X * Dt;
        p.Y += v.Y * Dt;
        p.Z += v.Z * Dt;
    }
}

void BM_ecs_filter_iterate_scalar_base(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Position> positions;
    std::vector<Velocity> velocities;
    FillMoverArrays(n, positions, velocities);
    for (auto _ : state) {
        ScalarStep(positions, velocities);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(positions.size()));
}
BENCHMARK(BM_ecs_filter_iterate_scalar_base)->Arg(10000);

// The same iteration without the filter's cached addresses: each component looked up through its
// pool (entity id -> slot -> page), what the filter would cost without the cache.
void BM_ecs_filter_iterate_via_pools(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    AddMovers(world, n);
    auto& movers = world.GetFilter<Inc<Position, Velocity>, Exc<Frozen>>();
    Pool<Position>& positions = world.GetPool<Position>();
    Pool<Velocity>& velocities = world.GetPool<Velocity>();
    for (auto _ : state) {
        for (int i : movers) {
            const std::int32_t id = movers.GetEntity(i).Id();
            Position& p = positions.Get(id);
            const Velocity& v = velocities.Get(id);
            p.X += v.X * Dt;
            p.Y += v.Y * Dt;
            p.Z += v.Z * Dt;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * movers.Count());
}
BENCHMARK(BM_ecs_filter_iterate_via_pools)->Arg(10000);

// ---- add + remove of a tag on an existing entity -------------------------------------------------
// Arg 0: no filter watches the tag; 1: a filter includes it and one excludes it, as in the game.

void BM_ecs_tag_add_remove(benchmark::State& state) {
    World world;
    Entity e = world.NewEntity();
    e.Get<Position>();
    e.Get<Velocity>();
    if (state.range(0) == 1) {
        world.GetFilter<Inc<Position, SelectedTag>>();
        world.GetFilter<Inc<Position, Velocity>, Exc<SelectedTag>>();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(&e.Get<SelectedTag>());
        e.Del<SelectedTag>();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("ns per add+remove pair");
}
BENCHMARK(BM_ecs_tag_add_remove)->ArgName("watched")->Arg(0)->Arg(1);

// ---- one-frame clearing --------------------------------------------------------------------------
// 100,000 entities, Arg percent of them carrying the signal; only the clearing step is timed. A filter
// over the signal exists, as for any handled signal.

void BM_ecs_one_frame_clear(benchmark::State& state) {
    constexpr int n = 100000;
    const int percent = static_cast<int>(state.range(0));
    const int stride = 100 / percent;
    World world;
    std::vector<Entity> entities;
    for (int i = 0; i < n; ++i) {
        entities.push_back(world.NewEntity());
        entities.back().Get<Position>();
    }
    world.GetFilter<Inc<HitSignal, Position>>();
    EcsSystems systems(world);
    systems.OneFrame<HitSignal>();
    systems.Init();
    const int carriers = n / stride;
    double totalNs = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < n; i += stride)
            entities[static_cast<std::size_t>(i)].Get<HitSignal>().Damage = i;
        const auto start = std::chrono::steady_clock::now();
        systems.Run();
        const auto stop = std::chrono::steady_clock::now();
        const double ns = std::chrono::duration<double, std::nano>(stop - start).count();
        totalNs += ns;
        state.SetIterationTime(ns * 1e-9);
    }
    systems.Destroy();
    state.SetItemsProcessed(state.iterations() * carriers);
    state.counters["carriers"] = carriers;
    state.counters["ns_per_carrier"] = totalNs / (static_cast<double>(state.iterations()) * carriers);
}
BENCHMARK(BM_ecs_one_frame_clear)->ArgName("percent")->Arg(1)->Arg(50)->UseManualTime();

// COMPARE_oneframe_clear_ours/N: a signal with data added to N of 10,000 entities and cleared by
// the one-frame step, a filter watching it; COMPARE_oneframe_clear_base/N: a plain tag added to and
// removed from the same entities one by one, with the same kind of filter. Items are carriers, add
// and clear both timed.
void RunOneFrameAddClear(benchmark::State& state, bool oneFrame) {
    constexpr int n = 10000;
    const int carriers = static_cast<int>(state.range(0));
    const int stride = n / carriers;
    World world;
    std::vector<Entity> entities;
    for (int i = 0; i < n; ++i) {
        entities.push_back(world.NewEntity());
        entities.back().Get<Position>();
    }
    world.GetFilter<Inc<HitSignal, Position>>();
    world.GetFilter<Inc<SelectedTag, Position>>();
    EcsSystems systems(world);
    systems.OneFrame<HitSignal>();
    systems.Init();
    for (auto _ : state) {
        if (oneFrame) {
            for (int i = 0; i < n; i += stride)
                entities[static_cast<std::size_t>(i)].Get<HitSignal>().Damage = i;
            systems.Run();
        } else {
            for (int i = 0; i < n; i += stride)
                benchmark::DoNotOptimize(&entities[static_cast<std::size_t>(i)].Get<SelectedTag>());
            for (int i = 0; i < n; i += stride)
                entities[static_cast<std::size_t>(i)].Del<SelectedTag>();
        }
    }
    systems.Destroy();
    state.SetItemsProcessed(state.iterations() * (n / stride));
}
void COMPARE_oneframe_clear_ours(benchmark::State& state) {
    RunOneFrameAddClear(state, true);
}
void COMPARE_oneframe_clear_base(benchmark::State& state) {
    RunOneFrameAddClear(state, false);
}
BENCHMARK(COMPARE_oneframe_clear_ours)->Arg(100)->Arg(5000);
BENCHMARK(COMPARE_oneframe_clear_base)->Arg(100)->Arg(5000);

// ---- entity churn --------------------------------------------------------------------------------
// Create an entity, give it two components, destroy it. Arg 1: a filter over both types exists.

void BM_ecs_entity_create_destroy(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i) { // a populated world, so ids and pools are not trivially hot
        Entity e = world.NewEntity();
        e.Get<Position>();
        e.Get<Velocity>();
    }
    if (state.range(0) == 1) world.GetFilter<Inc<Position, Velocity>, Exc<Frozen>>();
    for (auto _ : state) {
        Entity e = world.NewEntity();
        e.Get<Position>().X = 1.0f;
        e.Get<Velocity>().X = 2.0f;
        e.Destroy();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ecs_entity_create_destroy)->ArgName("filtered")->Arg(0)->Arg(1);

// ---- steady-state group run ----------------------------------------------------------------------
// Every run: spawn 50 entities (three components, a one-frame signal), move all movers, hit some,
// destroy the expired; one-frame steps at the end. About 5,000 entities alive.

struct Lifetime {
    int FramesLeft;
};
struct SpawnedSignal {};

class SpawnSystem final : public IEcsRunSystem {
public:
    void Declare(EcsInjector& in) override { in.World(_world); }
    void Run() override {
        for (int k = 0; k < 50; ++k) {
            Entity e = _world->NewEntity();
            e.Get<Position>();
            e.Get<Velocity>() = {1.0f, 0.0f, 0.5f};
            e.Get<Lifetime>().FramesLeft = 80 + (_counter++ % 40);
            e.Get<SpawnedSignal>();
            if (k % 10 == 0) e.Get<Frozen>();
        }
    }

private:
    World* _world = nullptr;
    int _counter = 0;
};

class MoveSystem final : public IEcsRunSystem {
public:
    void Declare(EcsInjector& in) override { in.Filter(_movers); }
    void Run() override {
        for (int i : *_movers) {
            Position& p = _movers->Get<Position>(i);
            const Velocity& v = _movers->Get<Velocity>(i);
            p.X += v.X * Dt;
            p.Z += v.Z * Dt;
            if (static_cast<int>(p.X * 100.0f) % 97 == 0) _movers->GetEntity(i).Get<HitSignal>().Damage += 1;
        }
    }

private:
    EcsFilter<Inc<Position, Velocity>, Exc<Frozen>>* _movers = nullptr;
};

class ExpirySystem final : public IEcsRunSystem {
public:
    void Declare(EcsInjector& in) override { in.Filter(_aging); }
    void Run() override {
        for (int i : *_aging)
            if (--_aging->Get<Lifetime>(i).FramesLeft <= 0) _aging->GetEntity(i).Destroy();
    }

private:
    EcsFilter<Inc<Lifetime>>* _aging = nullptr;
};

void BM_ecs_steady_group_run(benchmark::State& state) {
    World world;
    EcsSystems systems(world, "Frame");
    systems.Add<SpawnSystem>();
    systems.Add<MoveSystem>();
    systems.Add<ExpirySystem>();
    auto endFrame = std::make_unique<EcsSystems>(world, "EndFrame");
    endFrame->OneFrame<SpawnedSignal>().OneFrame<HitSignal>();
    systems.Add(std::move(endFrame));
    systems.Init();
    for (int frame = 0; frame < 1000; ++frame)
        systems.Run(); // reach the steady peak
    const long before = Quorvel::Testing::AllocationCount();
    for (auto _ : state)
        systems.Run();
    const long allocations = Quorvel::Testing::AllocationCount() - before;
    state.counters["allocs_per_run"] =
        static_cast<double>(allocations) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["alive"] = world.AliveCount();
    state.SetItemsProcessed(state.iterations());
    systems.Destroy();
}
BENCHMARK(BM_ecs_steady_group_run);

} // namespace

BENCHMARK_MAIN();
