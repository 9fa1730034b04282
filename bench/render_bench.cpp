// Renderer submission cost as the object count grows, offscreen (SDL's offscreen driver).
//
// BM_SubmitFrame/N: N mesh instances of three kinds and many colours through Renderer directly.
// BM_SceneFrame/N: N scene objects with MeshRenderer components, one Runtime frame (the
// components' walk included).
// Timed: the CPU side of a frame (recording and GL submission); the GPU's work is finished outside
// the timed region. Counters per frame: draw_calls (shadow pass included), triangles, instances, and
// for BM_SubmitFrame record_ms (our DrawMesh calls: batching) and end_frame_ms (EndFrame: upload and
// draws). On a software rasteriser the driver shades vertices inside the draw calls, so
// end_frame_ms there is mostly the driver's vertex work, not ours.

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/anim/ParticleSystem.h"
#include "engine/platform/IPlatform.h"
#include "engine/platform/PlatformService.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Runtime.h"

namespace {

using namespace Engine;
using Core::Matrix4;
using Core::Quaternion;
using Core::Vector3;

constexpr Platform::ScreenSize frameSize{640, 360};

struct Gpu {
    std::unique_ptr<Platform::IPlatform> Platform;
    std::unique_ptr<Render::Renderer> Renderer;
};

Gpu* SharedGpu() {
    static Gpu* gpu = [] {
        auto* g = new Gpu;
        auto created =
            Platform::CreatePlatform({.Backend = Platform::PlatformBackend::Offscreen, .Size = frameSize});
        if (!created.Platform) return g;
        g->Platform = std::move(created.Platform);
        auto renderer = Render::Renderer::Create();
        if (renderer.Loaded) g->Renderer = std::move(renderer.Loaded);
        return g;
    }();
    return gpu;
}

Render::CameraView Camera() {
    const Quaternion look = Quaternion::Euler(50.0f, 0.0f, 0.0f);
    return Render::CameraView::LookAt(-(look * Vector3::Forward()) * 140.0f, {0, 0, 0}, 30.0f,
                                      static_cast<float>(frameSize.Width) /
                                          static_cast<float>(frameSize.Height));
}

Vector3 GridPosition(int i) {
    return {static_cast<float>(i % 100) - 50.0f, 0.0f, static_cast<float>(i / 100) - 50.0f};
}

const Render::MeshKind kinds[] = {Render::MeshKind::Box, Render::MeshKind::Sphere,
                                  Render::MeshKind::Cylinder};

void Report(benchmark::State& state, const Render::FrameStats& stats) {
    state.counters["draw_calls"] = stats.DrawCalls;
    state.counters["triangles"] = static_cast<double>(stats.Triangles);
    state.counters["instances"] = stats.Instances;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SubmitFrame(benchmark::State& state) {
    Gpu* gpu = SharedGpu();
    if (!gpu->Renderer) {
        state.SkipWithError("no OpenGL ES 3 context");
        return;
    }
    Render::Renderer& r = *gpu->Renderer;
    const int n = static_cast<int>(state.range(0));
    std::vector<Matrix4> models;
    for (int i = 0; i < n; ++i)
        models.push_back(Matrix4::TRS(GridPosition(i), {}, {0.6f, 0.6f, 0.6f}));
    const Render::CameraView camera = Camera();
    using Clock = std::chrono::steady_clock;
    double recordMs = 0.0;
    double endMs = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        r.BeginFrame(frameSize);
        r.SetCamera(camera);
        for (int i = 0; i < n; ++i)
            r.DrawMesh(r.BuiltInMesh(kinds[i % 3]), models[static_cast<std::size_t>(i)],
                       Render::Color::Hex(static_cast<std::uint32_t>(i) * 2654435761u & 0xFFFFFF));
        const auto recorded = Clock::now();
        r.EndFrame(false);
        const auto ended = Clock::now();
        recordMs += std::chrono::duration<double, std::milli>(recorded - start).count();
        endMs += std::chrono::duration<double, std::milli>(ended - recorded).count();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    Report(state, r.Stats());
    state.counters["record_ms"] = recordMs / static_cast<double>(state.iterations());
    state.counters["end_frame_ms"] = endMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SubmitFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SceneFrame(benchmark::State& state) {
    Gpu* gpu = SharedGpu();
    if (!gpu->Renderer) {
        state.SkipWithError("no OpenGL ES 3 context");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    Scene::Runtime runtime;
    Render::SceneRenderer scene(*gpu->Renderer, *gpu->Platform, runtime);
    scene.SetCamera(Camera());
    for (int i = 0; i < n; ++i) {
        Scene::GameObject& object = runtime.CreateObject("object");
        object.GetTransform().SetPosition(GridPosition(i));
        object.GetTransform().SetLocalScale({0.6f, 0.6f, 0.6f});
        auto& mesh = object.AddComponent<Render::MeshRenderer>();
        mesh.Mesh = kinds[i % 3];
        mesh.Tint = Render::Color::Hex(static_cast<std::uint32_t>(i) * 2654435761u & 0xFFFFFF);
    }
    for (auto _ : state) {
        runtime.Tick(1.0 / 60.0);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    Report(state, scene.Stats());
}
BENCHMARK(BM_SceneFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// BM_LevelFrame/N: a frame of a scene shaped like the large level: N floating pieces, 600 tiles,
// 20 bots and 450 blocks, every one a MeshRenderer object, through the scene renderer (the walk,
// the batching and the GL submission; the GPU's work is finished outside the timed region).
// Counters: draw_calls and instances per frame, submit_ms (the renderer's own CPU time of the
// frame, BeginFrame to the end of EndFrame's GL calls). No UI in it yet.
void BM_LevelFrame(benchmark::State& state) {
    Gpu* gpu = SharedGpu();
    if (!gpu->Renderer) {
        state.SkipWithError("no OpenGL ES 3 context");
        return;
    }
    const int pieces = static_cast<int>(state.range(0));
    Scene::Runtime runtime;
    Render::SceneRenderer scene(*gpu->Renderer, *gpu->Platform, runtime);
    scene.SetCamera(Camera());
    const auto add = [&](int count, Render::MeshKind kind, float size, float y, std::uint32_t colour) {
        for (int i = 0; i < count; ++i) {
            Scene::GameObject& object = runtime.CreateObject("object");
            Vector3 position = GridPosition(i);
            position.y = y;
            object.GetTransform().SetPosition(position);
            object.GetTransform().SetLocalScale({size, size, size});
            auto& mesh = object.AddComponent<Render::MeshRenderer>();
            mesh.Mesh = kind;
            mesh.Tint = Render::Color::Hex(colour + static_cast<std::uint32_t>(i % 7));
        }
    };
    add(pieces, Render::MeshKind::Box, 0.3f, 0.1f, 0x778866);
    add(600, Render::MeshKind::Box, 1.0f, -0.5f, 0xD8C690);
    add(20, Render::MeshKind::Sphere, 0.5f, 0.3f, 0xFF8833);
    add(450, Render::MeshKind::Box, 0.5f, 0.5f, 0x667755);
    double submitMs = 0.0;
    for (auto _ : state) {
        runtime.Tick(1.0 / 60.0);
        submitMs += scene.Stats().SubmitMilliseconds;
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = scene.Stats().DrawCalls;
    state.counters["instances"] = scene.Stats().Instances;
    state.counters["submit_ms"] = submitMs / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * (pieces + 1070));
}
BENCHMARK(BM_LevelFrame)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// COMPARE_particle_collect_ours/N: the particle systems with particles among N scene objects (one
// in a hundred carries a playing system), found through the registry of enabled systems, as the
// scene renderer does each frame; COMPARE_particle_collect_base/N: the walk it replaced, every
// object's every component through a dynamic_cast over a snapshot of the scene. No GL.
void RunParticleCollect(benchmark::State& state, bool registry) {
    const int n = static_cast<int>(state.range(0));
    Scene::Runtime runtime;
    for (int i = 0; i < n; ++i) {
        Scene::GameObject& object = runtime.CreateObject("object");
        object.AddComponent<Render::MeshRenderer>();
        if (i % 100 == 0) {
            auto& system = object.AddComponent<Anim::ParticleSystem>();
            system.Emission.RateOverTime = 50.0f;
            system.Play();
        }
    }
    runtime.Tick(0.1); // the systems emit
    std::vector<const Anim::ParticleSystem*> found;
    found.reserve(static_cast<std::size_t>(n));
    for (auto _ : state) {
        found.clear();
        if (registry) {
            for (const Anim::ParticleSystem* system : Anim::ParticleSystem::Enabled())
                if (system->ParticleCount() > 0 && &system->GetRuntime() == &runtime) found.push_back(system);
            std::sort(found.begin(), found.end(),
                      [](const Anim::ParticleSystem* a, const Anim::ParticleSystem* b) {
                          return a->InstanceId() < b->InstanceId();
                      });
        } else {
            runtime.ForEachObject([&found](Scene::GameObject& object) {
                if (!object.ActiveInHierarchy()) return;
                for (const Scene::Component* component : object.Components())
                    if (const auto* system = dynamic_cast<const Anim::ParticleSystem*>(component))
                        if (system->ParticleCount() > 0) found.push_back(system);
            });
        }
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["systems"] = static_cast<double>(found.size());
    state.SetItemsProcessed(state.iterations() * n);
}
void COMPARE_particle_collect_ours(benchmark::State& state) {
    RunParticleCollect(state, true);
}
void COMPARE_particle_collect_base(benchmark::State& state) {
    RunParticleCollect(state, false);
}
BENCHMARK(COMPARE_particle_collect_ours)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);
BENCHMARK(COMPARE_particle_collect_base)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
