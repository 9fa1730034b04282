// Tween engine benchmarks: the per-frame cost of 500 tweens and 300 sequences (ns per tween per frame)
// against a hand-written loop doing the same eased writes, and a game-like frame with launches,
// landings and kills. Heap allocations are counted with replaced global allocation functions and
// reported per frame (they must be 0).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/scene/Runtime.h"
#include "engine/tween/TweenEngine.h"
#include "tests/support/AllocationCounter.h"

using Engine::Core::Quaternion;
using Engine::Core::Vector3;
using Engine::Scene::Runtime;
using Engine::Scene::Transform;
using namespace Engine::Tween;

namespace {

constexpr float Dt = 1.0f / 60.0f;
constexpr int Standalone = 200; // plus 300 tweens inside the sequences: 500 tweens
constexpr int Sequences = 300;
constexpr int TweensRunning = Standalone + Sequences;
constexpr float Forever = 1.0e6f; // long enough not to end while measured

std::vector<Transform*> MakeTargets(Runtime& runtime, int count) {
    std::vector<Transform*> targets;
    for (int i = 0; i < count; ++i) {
        std::string name = std::to_string(i); // not "t" + ...: g++ 12 warns falsely (-Wrestrict) on that
        targets.push_back(&runtime.CreateObject(std::move(name)).GetTransform());
    }
    return targets;
}

void ReportAllocations(benchmark::State& state, long allocations) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// ---- 500 tweens and 300 sequences, steady update: ours vs the bare eased writes ------------------

// One of every kind among the standalone tweens; each sequence holds one tween (a jump, a scale or a
// full-angle rotation) between an interval and a callback.
void COMPARE_tween_update_ours(benchmark::State& state) {
    Runtime runtime;
    TweenEngine tweens;
    tweens.SetCapacity(TweensRunning, Sequences);
    std::vector<Transform*> targets = MakeTargets(runtime, TweensRunning);
    for (int i = 0; i < Standalone; ++i) {
        Transform& t = *targets[static_cast<std::size_t>(i)];
        switch (i % 4) {
        case 0:
            tweens.DoMove(t, {10.0f, 0.0f, 5.0f}, Forever);
            break;
        case 1:
            tweens.DoLocalMove(t, {0.0f, 3.0f, 0.0f}, Forever).SetEase(Ease::InOutSine);
            break;
        case 2:
            tweens.DoScale(t, 2.0f, Forever).SetEase(Ease::OutBack);
            break;
        default:
            tweens.DoLocalRotate(t, {0.0f, 180.0f, 0.0f}, Forever);
            break;
        }
    }
    int landed = 0;
    for (int i = 0; i < Sequences; ++i) {
        Transform& t = *targets[static_cast<std::size_t>(Standalone + i)];
        TweenHandle step =
            i % 3 == 0   ? tweens.DoJump(t, {4.0f, 0.0f, 1.0f}, 5.0f, 1, Forever)
            : i % 3 == 1 ? tweens.DoScale(t, 0.4f, Forever)
                         : tweens.DoLocalRotate(t, {90.0f, 184.0f, 12.0f}, Forever, RotateMode::FullAngle);
        tweens.CreateSequence().AppendInterval(0.0f).Append(step).AppendCallback([&landed] { ++landed; });
    }
    tweens.Update(Dt);
    const long before = Quorvel::Testing::AllocationCount();
    for (auto _ : state) {
        tweens.Update(Dt);
    }
    ReportAllocations(state, Quorvel::Testing::AllocationCount() - before);
    state.SetItemsProcessed(state.iterations() * TweensRunning);
    benchmark::DoNotOptimize(landed);
}

// The least any tween engine has to do for the same frame: per target, the elapsed time, the ease
// and the write, in a flat loop with everything known at compile time.
void COMPARE_tween_update_base(benchmark::State& state) {
    Runtime runtime;
    std::vector<Transform*> targets = MakeTargets(runtime, TweensRunning);
    struct Plain {
        Transform* Target;
        Vector3 Start, End;
        Quaternion StartRotation, EndRotation;
        double Elapsed;
        int Kind;
    };
    std::vector<Plain> plain;
    for (int i = 0; i < TweensRunning; ++i) {
        Transform& t = *targets[static_cast<std::size_t>(i)];
        const int kind = i < Standalone ? i % 4 : 4 + (i - Standalone) % 3;
        plain.push_back({&t,
                         t.Position(),
                         {10.0f, 0.0f, 5.0f},
                         t.LocalRotation(),
                         Quaternion::Euler(0.0f, 180.0f, 0.0f),
                         0.0,
                         kind});
    }
    for (auto _ : state) {
        for (Plain& p : plain) {
            p.Elapsed += Dt;
            const float e = Evaluate(Ease::OutQuad, static_cast<float>(p.Elapsed / Forever));
            const Vector3 along = Vector3::LerpUnclamped(p.Start, p.End, e);
            switch (p.Kind) {
            case 0:
                p.Target->SetPosition(along);
                break;
            case 1:
                p.Target->SetLocalPosition(along);
                break;
            case 2:
            case 5:
                p.Target->SetLocalScale(along);
                break;
            case 3:
                p.Target->SetLocalRotation(Quaternion::SlerpUnclamped(p.StartRotation, p.EndRotation, e));
                break;
            case 4: {
                const float u = e < 0.0f ? 0.0f : (e > 1.0f ? 0.0f : e);
                p.Target->SetPosition(along + Vector3::Up() * (20.0f * u * (1.0f - u)));
                break;
            }
            default:
                p.Target->SetLocalRotation(Quaternion::Euler(along));
                break;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * TweensRunning);
}

BENCHMARK(COMPARE_tween_update_ours);
BENCHMARK(COMPARE_tween_update_base);

// ---- a game-like frame: launches, landings, kills, a button pop ---------------------------------

// Per frame: three block flights (interval, jump, joined scale and full-angle rotation, a landing
// callback that kills the block's tweens as the pool does), one coin jump with its callback, a
// button pop every 10 frames and 50 long moves restarted every 100 frames. Items: frames.
void BM_tween_game_frame(benchmark::State& state) {
    Runtime runtime;
    TweenEngine tweens;
    tweens.SetCapacity(500, 300);
    std::vector<Transform*> blocks = MakeTargets(runtime, 300);
    std::vector<Transform*> coins = MakeTargets(runtime, 40);
    std::vector<Transform*> idle = MakeTargets(runtime, 50);
    Transform& button = runtime.CreateObject("button").GetTransform();
    int frame = 0;
    int landed = 0;
    auto step = [&] {
        for (int g = 0; g < 3; ++g) {
            Transform& block = *blocks[static_cast<std::size_t>((frame * 3 + g) % 300)];
            tweens.KillAll(block);
            tweens.CreateSequence()
                .AppendInterval(static_cast<float>(g) * Dt)
                .Append(tweens.DoJump(block, {4.0f, 0.0f, 1.0f}, 5.0f, 1, 0.6f))
                .Join(tweens.DoScale(block, 0.4f, 0.6f))
                .Join(tweens.DoLocalRotate(block, {90.0f, 184.0f, 12.0f}, 0.6f, RotateMode::FullAngle))
                .AppendCallback([&tweens, &landed, &block] {
                    ++landed;
                    tweens.KillAll(block);
                });
        }
        Transform& coin = *coins[static_cast<std::size_t>(frame % 40)];
        tweens.KillAll(coin);
        tweens.CreateSequence()
            .Append(tweens.DoJump(coin, {0.0f, 0.0f, 9.0f}, 2.0f, 1, 0.5f))
            .AppendCallback([&tweens, &coin] { tweens.KillAll(coin); });
        if (frame % 10 == 0) {
            tweens.KillAll(button);
            tweens.DoScale(button, 1.0f, 0.2f).From(1.1f);
        }
        if (frame % 100 == 0) {
            for (Transform* t : idle)
                tweens.DoMove(*t, {0.0f, static_cast<float>(frame % 7), 0.0f}, 1.5f);
        }
        tweens.Update(Dt);
        ++frame;
    };
    for (int i = 0; i < 120; ++i)
        step(); // every target tweened once, the flights in full swing
    const long before = Quorvel::Testing::AllocationCount();
    for (auto _ : state) {
        step();
    }
    ReportAllocations(state, Quorvel::Testing::AllocationCount() - before);
    state.counters["tweens"] = tweens.ActiveTweenCount();
    state.counters["sequences"] = tweens.ActiveSequenceCount();
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(landed);
}

BENCHMARK(BM_tween_game_frame);

// ---- KillAll on a target: the pool's return path (a scan of the tween slots) ---------------------

void BM_tween_kill_all_target(benchmark::State& state) {
    Runtime runtime;
    TweenEngine tweens;
    tweens.SetCapacity(500, 300);
    std::vector<Transform*> targets = MakeTargets(runtime, 400);
    for (Transform* t : targets)
        tweens.DoMove(*t, {1.0f, 0.0f, 0.0f}, Forever);
    Transform& lone = runtime.CreateObject("lone").GetTransform();
    for (auto _ : state) {
        tweens.DoScale(lone, 2.0f, 1.0f);
        benchmark::DoNotOptimize(tweens.KillAll(lone));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_tween_kill_all_target);

} // namespace

BENCHMARK_MAIN();
