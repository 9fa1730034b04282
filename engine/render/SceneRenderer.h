#pragma once
// Draws a Runtime's scene at frame step 9: the enabled render components, the water, the live
// particles of every active ParticleSystem (engine/anim) and of the particle sources, and 2D
// overlays (the UI) on top. Registers itself as the runtime's
// SceneRenderer service (components find it there) and as a frame service; neither the renderer
// nor the platform is owned.
//
//   SceneRenderer scene(renderer, platform, runtime);
//   scene.SetWater(water);
//   scene.SetCameraSource([&](ScreenSize size) { return camera.View(size); });
//   ... runtime.Tick(dt) draws; platform.Present() shows it.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/IPlatform.h"
#include "engine/render/CameraView.h"
#include "engine/render/Particles.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiBatch.h"
#include "engine/render/Water.h"
#include "engine/scene/FrameService.h"

namespace Engine::Scene {
class Runtime;
}
namespace Engine::Anim {
class ParticleSystem;
}

namespace Engine::Render {

class RenderComponent;
class MeshRenderer;
class ModelRenderer;
class LabelRenderer;

// Hands the frame's particles to the renderer (the particle module implements it).
class IParticleSource {
public:
    virtual ~IParticleSource() = default;
    // Appends this frame's particles.
    virtual void CollectParticles(std::vector<ParticleInstance>& out) = 0;
};

// Draws 2D over the scene (the UI module implements it, one per canvas or one for all).
class IOverlaySource {
public:
    virtual ~IOverlaySource() = default;
    // `batch` is empty on entry; coordinates are drawable pixels, origin bottom-left.
    virtual void BuildOverlay(UiBatch& batch, ScreenSize drawable) = 0;
};

class SceneRenderer final : public Scene::IFrameService {
public:
    using CameraSource = std::function<std::optional<CameraView>(ScreenSize drawable)>;

    SceneRenderer(Renderer& renderer, Platform::IPlatform& platform, Scene::Runtime& runtime);
    ~SceneRenderer() override;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void Render() override;
    // What Render does before EndFrame: starts the renderer's frame for `drawable` and records the
    // scene, the particles and the overlays into it, with no GL call. For measuring and for a
    // caller that ends the frame itself (Renderer::EndFrame).
    void Record(ScreenSize drawable);

    // The camera each frame: the source's view when it gives one, else the fixed view set here,
    // else the runtime's main camera (Camera::Main), else a three-quarter view (50° down) of the
    // origin.
    void SetCameraSource(CameraSource source) { _cameraSource = std::move(source); }
    void SetCamera(const CameraView& camera) { _camera = camera; }
    void SetLighting(const LightingDesc& lighting) { _renderer.SetLighting(lighting); }
    void SetWater(std::optional<WaterDesc> water) { _water = std::move(water); }
    // On by default: the runtime's ParticleSystems are found each frame (a walk of the objects).
    void SetDrawParticleSystems(bool draw) { _drawParticleSystems = draw; }

    // Not owned; remove before destroying.
    void AddParticleSource(IParticleSource& source);
    void RemoveParticleSource(IParticleSource& source);
    void AddOverlay(IOverlaySource& overlay);
    void RemoveOverlay(IOverlaySource& overlay);

    // Writes the next rendered frame to a PNG (about 0.1 s). The outcome is kept in
    // LastScreenshotError (empty on success) for the caller to report.
    void RequestScreenshot(std::filesystem::path path);
    // Draws only the first frame and the frames that take a screenshot: an offscreen run that wants
    // its last picture skips the GPU work of the frames between (drawing changes nothing the game
    // plays with).
    void SetDrawOnlyScreenshots(bool only) { _drawOnlyScreenshots = only; }
    bool ScreenshotPending() const { return _screenshot.has_value(); }
    const std::string& LastScreenshotError() const { return _screenshotError; }

    Renderer& GetRenderer() { return _renderer; }
    const FrameStats& Stats() const { return _renderer.Stats(); }
    std::size_t RegisteredCount() const { return _meshes.size() + _models.size() + _labels.size(); }

    // Called by the components' OnEnable/OnDisable.
    void Register(RenderComponent& component);
    void Unregister(RenderComponent& component);

private:
    template <class T> void Add(std::vector<T*>& list, T& component);
    template <class T> void Remove(std::vector<T*>& list, T& component);
    CameraView CurrentCamera(ScreenSize drawable) const;
    void CollectParticleSystems();

    Renderer& _renderer;
    Platform::IPlatform& _platform;
    Scene::Runtime& _runtime;
    std::vector<MeshRenderer*> _meshes;
    std::vector<ModelRenderer*> _models;
    std::vector<LabelRenderer*> _labels;
    std::vector<IParticleSource*> _particleSources;
    std::vector<IOverlaySource*> _overlays;
    std::vector<ParticleInstance> _particles;
    UiBatch _overlayBatch;
    WorldLabelDesc _labelDesc;
    CameraSource _cameraSource;
    std::optional<CameraView> _camera;
    std::optional<WaterDesc> _water;
    std::optional<std::filesystem::path> _screenshot;
    bool _drawOnlyScreenshots = false;
    bool _drewFirstFrame = false;
    std::string _screenshotError;
    std::vector<const Anim::ParticleSystem*> _systems;
    bool _drawParticleSystems = true;
};

} // namespace Engine::Render
