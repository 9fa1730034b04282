// Costs of the core services as the game calls them: noise samples for the waves, random draws,
// event dispatch and the frame clock.
// COMPARE_perlin_*: our 2D gradient noise against the 3D noise of stb_perlin sampled at z = 0,
// mapped to the same [0, 1] output, over the same grid of wave-like sample points.

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "engine/core/Noise.h"
#include "engine/core/Random.h"

namespace {

using namespace Engine::Core;

float StbPerlin01(float x, float y) {
    const float value = 0.5f + 0.5f * stb_perlin_noise3(x, y, 0.0f, 0, 0, 0);
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// Sample points of a square patch of water, in noise units (world position / Dimension).
std::vector<float> SamplePoints(int count) {
    std::vector<float> points;
    points.reserve(static_cast<std::size_t>(count) * 2);
    ScopedRandomState scoped(7);
    for (int i = 0; i < count; ++i) {
        points.push_back(Random::Range(-20.0f, 20.0f));
        points.push_back(Random::Range(-20.0f, 20.0f));
    }
    return points;
}

template <float (*Noise)(float, float)> void RunPerlin(benchmark::State& state) {
    const std::vector<float> points = SamplePoints(static_cast<int>(state.range(0)));
    float t = 0.0f;
    for (auto _ : state) {
        float sum = 0.0f;
        for (std::size_t i = 0; i < points.size(); i += 2) sum += Noise(points[i] + t, points[i + 1]);
        benchmark::DoNotOptimize(sum);
        t += 0.01f; // drifting layer, as the waves do
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void COMPARE_perlin_ours(benchmark::State& state) { RunPerlin<PerlinNoise>(state); }
void COMPARE_perlin_base(benchmark::State& state) { RunPerlin<StbPerlin01>(state); }
BENCHMARK(COMPARE_perlin_ours)->Arg(1024);
BENCHMARK(COMPARE_perlin_base)->Arg(1024);

void BM_RandomRangeInt(benchmark::State& state) {
    ScopedRandomState scoped(1);
    for (auto _ : state) benchmark::DoNotOptimize(Random::Range(0, 37));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomRangeInt);

void BM_RandomRangeFloat(benchmark::State& state) {
    ScopedRandomState scoped(1);
    for (auto _ : state) benchmark::DoNotOptimize(Random::Range(0.8f, 1.5f));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomRangeFloat);

void BM_RandomInsideUnitSphere(benchmark::State& state) {
    ScopedRandomState scoped(1);
    for (auto _ : state) benchmark::DoNotOptimize(Random::InsideUnitSphere());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomInsideUnitSphere);

void BM_EventInvoke(benchmark::State& state) {
    Event event;
    int calls = 0;
    for (int i = 0; i < state.range(0); ++i) event.AddListener([&calls] { ++calls; });
    for (auto _ : state) event.Invoke();
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventInvoke)->Arg(1)->Arg(8)->Arg(64);

void BM_ClockFrame(benchmark::State& state) {
    Clock clock;
    int steps = 0;
    for (auto _ : state) {
        clock.Advance(1.0 / 60.0);
        steps += clock.ConsumeFixedSteps();
    }
    benchmark::DoNotOptimize(steps);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClockFrame);

} // namespace

BENCHMARK_MAIN();
