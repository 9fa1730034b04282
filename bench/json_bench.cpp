// Parsing a document with its repeated-key check, as every scene, prefab and config load does:
// the cost per key must stay flat as one object grows (a scan per key made 100,000 keys take
// most of a minute).

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "engine/scene/Json.h"

namespace {

std::string ObjectOfKeys(int keys) {
    std::ostringstream text;
    text << "{\"type\": \"Scene\", \"big\": {";
    for (int i = 0; i < keys; ++i)
        text << (i > 0 ? "," : "") << "\"key_" << i << "\": " << i;
    text << "}}";
    return text.str();
}

void BM_ParseObjectOfNKeys(benchmark::State& state) {
    const std::string text = ObjectOfKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto result = Engine::Scene::ParseJson(text, "big.json");
        benchmark::DoNotOptimize(result);
    }
    state.SetComplexityN(state.range(0));
    state.counters["ns_per_key"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseObjectOfNKeys)
    ->RangeMultiplier(4)
    ->Range(1000, 256000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
