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
#include <cmath>
#include <memory>

#include "engine/anim/ParticleSystem.h"
#include "engine/platform/IPlatform.h"
#include "engine/platform/PlatformService.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/uirender/UiConnection.h"
#include "engine/uirender/UiOverlay.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace Engine;
using Core::Matrix4;
using Core::Quaternion;
using Core::Vector2;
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

// A HUD like the game's: the money panel at the top with its coin and counter, a level progress
// bar, two round buttons with captions, and the joystick's ring and knob. 16 elements, 4 texts.
Ui::RectTransform& HudElement(Scene::Runtime& runtime, Ui::RectTransform& parent, Vector2 anchor, Vector2 size,
                              Vector2 position, std::uint32_t colour, float radius) {
    Ui::RectTransform& rect = Ui::CreateUiObject(runtime, "element", &parent.GetTransform());
    rect.SetAnchorMin(anchor);
    rect.SetAnchorMax(anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    auto& image = rect.GetGameObject().AddComponent<Ui::Image>();
    image.SetColor(Ui::Color::Hex(colour));
    image.CornerRadius = radius;
    return rect;
}

void HudText(Scene::Runtime& runtime, Ui::RectTransform& parent, const char* text, float size) {
    Ui::RectTransform& rect = Ui::CreateUiObject(runtime, "text", &parent.GetTransform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    auto& label = rect.GetGameObject().AddComponent<Ui::Text>();
    label.SetText(text);
    label.FontSize = size;
    label.Bold = true;
    label.Alignment = Ui::TextAlignment::MiddleCenter;
    label.RaycastTarget = false;
}

void AddHud(Scene::Runtime& runtime) {
    Ui::RectTransform& hud = Ui::CreateUiObject(runtime, "Hud");
    hud.GetGameObject().AddComponent<Ui::Canvas>();
    Ui::RectTransform& money = HudElement(runtime, hud, {0.5f, 1.0f}, {220, 56}, {0, -40}, 0xFFFFFF, 28);
    HudElement(runtime, money, {0.0f, 0.5f}, {40, 40}, {30, 0}, 0xF2C230, 20);
    HudText(runtime, money, "12 450", 34);
    Ui::RectTransform& bar = HudElement(runtime, hud, {0.5f, 1.0f}, {300, 24}, {0, -100}, 0x264653, 12);
    HudElement(runtime, bar, {0.0f, 0.5f}, {180, 18}, {94, 0}, 0x2A9D8F, 9);
    HudText(runtime, bar, "Level 7", 18);
    for (int i = 0; i < 2; ++i) {
        Ui::RectTransform& button =
            HudElement(runtime, hud, {1.0f, 0.0f}, {88, 88}, {-60, 60.0f + 100.0f * static_cast<float>(i)},
                       0xF4A261, 44);
        HudElement(runtime, button, {0.5f, 0.5f}, {72, 72}, {}, 0xE76F51, 36);
        HudText(runtime, button, i == 0 ? "Boost" : "Shop", 20);
    }
    Ui::RectTransform& ring = HudElement(runtime, hud, {0.0f, 0.0f}, {160, 160}, {110, 110}, 0xFFFFFF, 80);
    HudElement(runtime, ring, {0.5f, 0.5f}, {70, 70}, {12, -8}, 0xEEEEEE, 35);
    HudElement(runtime, hud, {0.0f, 1.0f}, {56, 56}, {40, -40}, 0xFFFFFF, 16); // settings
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
// 20 bots and 450 blocks, every one a MeshRenderer object, and a HUD through the UI toolkit (money
// panel with its coin and counter, a level bar, two buttons, the joystick), drawn by the scene
// renderer and its UiOverlay. The benchmark's time is the whole frame (runtime.Tick: the UI's
// layout, the walk, the batching and EndFrame), with the GPU's work finished outside it.
// Counters per frame:
//   record_ms: BeginFrame to the start of EndFrame: everything SceneRenderer::Render does before
//     EndFrame (the walk of what draws, the batching, particles, the overlays' 2D batches);
//   submit_ms: EndFrame alone: the instance upload and the GL calls. On llvmpipe this includes the
//     driver's vertex shading and binning, which run inside glDrawElementsInstanced on this thread;
//   draw_calls, instances, allocs (operator new calls of a whole frame, ours and the UI's).
void BM_LevelFrame(benchmark::State& state) {
    Gpu* gpu = SharedGpu();
    if (!gpu->Renderer) {
        state.SkipWithError("no OpenGL ES 3 context");
        return;
    }
    const int pieces = static_cast<int>(state.range(0));
    Scene::Runtime runtime;
    Ui::EventSystem events(runtime);
    auto connection = UiRender::ConnectUi(events, *gpu->Platform);
    Render::SceneRenderer scene(*gpu->Renderer, *gpu->Platform, runtime);
    UiRender::UiOverlay overlay(events, scene);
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
    AddHud(runtime);

    double recordMs = 0.0;
    double submitMs = 0.0;
    long allocations = 0;
    runtime.Tick(1.0 / 60.0); // the first frame builds the world's programs and the glyph atlases
    glFinish();
    for (auto _ : state) {
        const long before = Quorvel::Testing::AllocationCount();
        runtime.Tick(1.0 / 60.0);
        allocations += Quorvel::Testing::AllocationCount() - before;
        recordMs += scene.Stats().RecordMilliseconds;
        submitMs += scene.Stats().EndFrameMilliseconds;
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = scene.Stats().DrawCalls;
    state.counters["instances"] = scene.Stats().Instances;
    state.counters["record_ms"] = recordMs / frames;
    state.counters["submit_ms"] = submitMs / frames;
    state.counters["allocs"] = static_cast<double>(allocations) / frames;
    state.counters["ui_quads"] = static_cast<double>(overlay.Stats().Quads);
    state.SetItemsProcessed(state.iterations() * (pieces + 1070));
}
BENCHMARK(BM_LevelFrame)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// COMPARE_record_frame_ours/N/M and COMPARE_record_frame_base/N/M: recording one frame (no GL
// call, no EndFrame) of the large level as the game builds it: N floating pieces that are
// five-part models (a bottle's cylinders and cone), 20 eight-part bots, 600 tiles and 450 blocks
// as MeshRenderers, and the HUD. M = 1 moves every piece each frame (they bob on the waves), M = 0
// leaves them still. Ours: SceneRenderer::Record (each model's parts' matrices kept between frames,
// the transform read through the registration). Base: the loop Record replaced, on the same scene
// and renderer: every part's TRS from its Euler angles and a matrix product every frame, the
// transform found through its object, no prefetching. Each frame starts with the caches cold (64 MB
// written between two recordings), as after a frame of game logic and driver work.
// items_per_second counts instances recorded.
struct ModelLevel {
    Scene::Runtime Runtime;
    Ui::EventSystem Events{Runtime};
    std::unique_ptr<UiRender::UiConnection> Connection;
    std::unique_ptr<Render::SceneRenderer> Scene;
    std::unique_ptr<UiRender::UiOverlay> Overlay;
    std::vector<Render::MeshRenderer*> Meshes;
    std::vector<Render::ModelRenderer*> Models;
    std::vector<Scene::Transform*> Pieces;

    ModelLevel(Gpu& gpu, int pieces) {
        Connection = UiRender::ConnectUi(Events, *gpu.Platform);
        Scene = std::make_unique<Render::SceneRenderer>(*gpu.Renderer, *gpu.Platform, Runtime);
        Overlay = std::make_unique<UiRender::UiOverlay>(Events, *Scene);
        Scene->SetCamera(Camera());
        for (int i = 0; i < pieces; ++i) {
            Scene::GameObject& object = Model(GridPosition(i) + Vector3{0, 0.1f, 0}, 5, 0.85f);
            Pieces.push_back(&object.GetTransform());
        }
        for (int i = 0; i < 20; ++i)
            Model(GridPosition(i * 5) + Vector3{0.5f, 0.3f, 0.5f}, 8, 0.6f);
        const auto add = [&](int count, float size, float y, std::uint32_t colour) {
            for (int i = 0; i < count; ++i) {
                Scene::GameObject& object = Runtime.CreateObject("object");
                object.GetTransform().SetPosition(GridPosition(i) + Vector3{0, y, 0});
                object.GetTransform().SetLocalScale({size, size, size});
                auto& mesh = object.AddComponent<Render::MeshRenderer>();
                mesh.Tint = Render::Color::Hex(colour + static_cast<std::uint32_t>(i % 7));
                Meshes.push_back(&mesh);
            }
        };
        add(600, 1.0f, -0.5f, 0xD8C690);
        add(450, 0.5f, 0.5f, 0x667755);
        AddHud(Runtime);
        Runtime.Tick(1.0 / 60.0); // lays the HUD out and draws a first frame
        glFinish();
    }
    ~ModelLevel() {
        Overlay.reset();
        Scene.reset();
        Connection.reset();
    }

    Scene::GameObject& Model(Vector3 position, int parts, float scale) {
        Scene::GameObject& object = Runtime.CreateObject("model");
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetRotation(Quaternion::Euler(0.0f, position.x * 37.0f, 4.0f));
        object.GetTransform().SetLocalScale({scale, scale, scale});
        auto& model = object.AddComponent<Render::ModelRenderer>();
        for (int p = 0; p < parts; ++p) {
            Render::ModelPart part;
            part.Mesh = p == 2 ? Render::MeshKind::Cone : Render::MeshKind::Cylinder;
            part.Position = {-0.08f + 0.12f * static_cast<float>(p), 0.0f, 0.0f};
            part.Rotation = {0.0f, 0.0f, p == 2 ? -90.0f : 90.0f};
            part.Scale = {0.28f, 0.2f - 0.02f * static_cast<float>(p), 0.28f};
            part.Tint = Render::Color::Hex(0xE0F7FF - static_cast<std::uint32_t>(p) * 0x102010);
            model.Parts.push_back(part);
        }
        Models.push_back(&model);
        return object;
    }

    void Bob(int frame) {
        for (std::size_t i = 0; i < Pieces.size(); ++i) {
            Vector3 p = Pieces[i]->LocalPosition();
            p.y = 0.1f + 0.05f * std::sin(0.1f * static_cast<float>(frame) + static_cast<float>(i));
            Pieces[i]->SetLocalPosition(p);
        }
    }

    // The recording loop before the part cache (kept here as the base of the comparison).
    void RecordBase(Render::Renderer& r, Render::UiBatch& batch) {
        r.BeginFrame(frameSize);
        r.SetCamera(Camera());
        r.SetShowsWorld(true);
        for (const Render::MeshRenderer* mesh : Meshes)
            r.DrawMesh(r.BuiltInMesh(mesh->Mesh), mesh->GetTransform().LocalToWorldMatrix(), mesh->Tint,
                       mesh->Emission, mesh->CastShadows);
        for (const Render::ModelRenderer* model : Models) {
            const Matrix4& world = model->GetTransform().LocalToWorldMatrix();
            for (const Render::ModelPart& part : model->Parts) {
                const Matrix4 local = Matrix4::TRS(part.Position, Quaternion::Euler(part.Rotation), part.Scale);
                r.DrawMesh(r.BuiltInMesh(part.Mesh), world * local, part.Tint, part.Emission, model->CastShadows);
            }
        }
        batch.Clear();
        Overlay->BuildOverlay(batch, frameSize);
        r.Draw2D(batch);
    }
};

void RunRecordFrame(benchmark::State& state, bool ours) {
    Gpu* gpu = SharedGpu();
    if (!gpu->Renderer) {
        state.SkipWithError("no OpenGL ES 3 context");
        return;
    }
    ModelLevel level(*gpu, static_cast<int>(state.range(0)));
    const bool moving = state.range(1) != 0;
    Render::UiBatch batch;
    int frame = 0;
    long allocations = 0;
    std::vector<unsigned char> other(64u << 20); // larger than the last-level cache
    for (auto _ : state) {
        state.PauseTiming();
        if (moving) level.Bob(++frame);
        // The rest of a frame (game logic, the driver) runs between two recordings: start cold.
        for (std::size_t i = 0; i < other.size(); i += 64)
            other[i] = static_cast<unsigned char>(other[i] + 1);
        benchmark::ClobberMemory();
        state.ResumeTiming();
        const long before = Quorvel::Testing::AllocationCount();
        if (ours)
            level.Scene->Record(frameSize);
        else
            level.RecordBase(*gpu->Renderer, batch);
        allocations += Quorvel::Testing::AllocationCount() - before;
    }
    gpu->Renderer->EndFrame(false); // a frame begun is ended (and checked to draw)
    glFinish();
    const int instances = gpu->Renderer->Stats().Instances;
    state.counters["instances"] = instances;
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * instances);
}
void COMPARE_record_frame_ours(benchmark::State& state) {
    RunRecordFrame(state, true);
}
void COMPARE_record_frame_base(benchmark::State& state) {
    RunRecordFrame(state, false);
}
BENCHMARK(COMPARE_record_frame_ours)->Args({4000, 0})->Args({4000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(COMPARE_record_frame_base)->Args({4000, 0})->Args({4000, 1})->Unit(benchmark::kMillisecond);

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
