// Scene runtime costs that grow with the level: removing root objects and looking up services.
//
// COMPARE_root_removal_ours/_base: destroying every root of a scene oldest first, 16k roots against
// 1k; items are roots destroyed, so a ratio near 1 means the cost per root does not grow with the
// root count (a level unload of 16k pieces costs 16 times one of 1k, not 256 times).
// COMPARE_service_lookup_ours/_base: ServiceRegistry::Get among 12 registered services against
// the same scan keyed by std::type_index (type_info equality compares mangled names when the
// addresses differ); items are lookups.

#include <benchmark/benchmark.h>

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/scene/Runtime.h"
#include "engine/scene/Services.h"

// Services as the game's are: types with external names (a type in an unnamed namespace gets a
// name that type_info compares by address alone, which would hide the cost measured here).
namespace SceneBench {
template <int N> struct Service {
    int Value = N;
};
} // namespace SceneBench

namespace {

using Engine::Scene::GameObject;
using SceneBench::Service;
using Engine::Scene::Runtime;

void DestroyRootsOldestFirst(benchmark::State& state, int count) {
    for (auto _ : state) {
        state.PauseTiming();
        auto runtime = std::make_unique<Runtime>();
        std::vector<GameObject*> roots;
        roots.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            roots.push_back(&runtime->CreateObject("piece"));
        }
        state.ResumeTiming();
        for (GameObject* root : roots) {
            runtime->DestroyImmediate(*root);
        }
        benchmark::DoNotOptimize(runtime->ObjectCount());
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void COMPARE_root_removal_ours(benchmark::State& state) {
    DestroyRootsOldestFirst(state, 16000);
}
void COMPARE_root_removal_base(benchmark::State& state) {
    DestroyRootsOldestFirst(state, 1000);
}
BENCHMARK(COMPARE_root_removal_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(COMPARE_root_removal_base)->Unit(benchmark::kMillisecond);


// The lookup keyed by std::type_index, kept here as the baseline.
class TypeIndexRegistry {
public:
    template <class T> void Set(T* service) { _entries.emplace_back(std::type_index(typeid(T)), service); }
    template <class T> T* Get() const {
        const std::type_index type(typeid(T));
        for (const auto& entry : _entries)
            if (entry.first == type) return static_cast<T*>(entry.second);
        return nullptr;
    }

private:
    std::vector<std::pair<std::type_index, void*>> _entries;
};

template <class Registry> void ServiceLookups(benchmark::State& state) {
    Service<0> s0;
    Service<1> s1;
    Service<2> s2;
    Service<3> s3;
    Service<4> s4;
    Service<5> s5;
    Service<6> s6;
    Service<7> s7;
    Service<8> s8;
    Service<9> s9;
    Service<10> s10;
    Service<11> s11;
    Registry registry;
    registry.Set(&s0);
    registry.Set(&s1);
    registry.Set(&s2);
    registry.Set(&s3);
    registry.Set(&s4);
    registry.Set(&s5);
    registry.Set(&s6);
    registry.Set(&s7);
    registry.Set(&s8);
    registry.Set(&s9);
    registry.Set(&s10);
    registry.Set(&s11);
    long sum = 0;
    for (auto _ : state) {
        // The first, a middle and the last registered service: what a frame's components ask.
        benchmark::DoNotOptimize(registry);
        sum += registry.template Get<Service<0>>()->Value;
        sum += registry.template Get<Service<6>>()->Value;
        sum += registry.template Get<Service<11>>()->Value;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 3);
}

void COMPARE_service_lookup_ours(benchmark::State& state) {
    ServiceLookups<Engine::Scene::ServiceRegistry>(state);
}
void COMPARE_service_lookup_base(benchmark::State& state) {
    ServiceLookups<TypeIndexRegistry>(state);
}
BENCHMARK(COMPARE_service_lookup_ours);
BENCHMARK(COMPARE_service_lookup_base);

} // namespace

BENCHMARK_MAIN();
