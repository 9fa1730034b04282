// Mixer benchmark: one 10 ms buffer (480 stereo frames at 48 kHz) with all 32 voices sounding at
// different pitches, as the audio callback renders it. Reports the share of one core that mixing
// in real time costs (time per buffer / 10 ms; the budget is 2%) and heap allocations per buffer
// (they must be 0: the callback never allocates).

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/Sound.h"
#include "engine/audio/Synth.h"
#include "tests/support/AllocationCounter.h"

using namespace Engine::Audio;

namespace {

constexpr int Rate = 48000;
constexpr int Frames = 480; // 10 ms

void BM_mix_32_voices_10ms(benchmark::State& state) {
    Sound tone;
    tone.Duration = 2.0f;
    tone.Loop = true;
    tone.Harmonic = 0.3f;
    const SoundBuffer buffer = Synthesise(tone, Rate);
    Mixer mixer(Rate);
    for (int i = 0; i < Mixer::MaxVoices; ++i) {
        mixer.Play(
            buffer,
            {.Gain = 0.2f, .Pitch = 0.8f + 0.013f * static_cast<float>(i), .Pan = (i % 5) * 0.4f - 0.8f});
    }
    std::vector<float> out(Frames * Mixer::Channels);
    mixer.Mix(out.data(), Frames);
    const long before = Quorvel::Testing::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        mixer.Mix(out.data(), Frames);
        benchmark::DoNotOptimize(out.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long allocations = Quorvel::Testing::AllocationCount() - before;
    state.counters["voices"] = mixer.ActiveVoices();
    state.counters["allocs_per_buffer"] =
        static_cast<double>(allocations) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Seconds of mixing per second of sound, in percent: the share of one core the mix takes.
    state.counters["percent_of_core"] = 100.0 * seconds / (static_cast<double>(state.iterations()) * 0.010);
}
BENCHMARK(BM_mix_32_voices_10ms);

} // namespace

BENCHMARK_MAIN();
