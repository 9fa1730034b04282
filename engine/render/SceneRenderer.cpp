/*
 * Turns the scene held by a runtime into draw calls on the renderer, one frame at a time. Render
 * components enter and leave through Register and Unregister, which keep a list for meshes, models
 * and labels and store in the component its renderer, transform and list slot. Render calls
 * Record, which picks the camera and walks those lists, then the water, particles and overlays,
 * and afterwards ends the frame and saves a requested screenshot. The lists hold plain pointers,
 * so a component, particle source or overlay has to be removed before it is destroyed.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <span>

#include "engine/anim/ParticleSystem.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace Engine::Render {

namespace {
// Loop steps between fetching memory and using it. Component i + 16 is fetched first, and 8 steps
// later its transform pointer is read to fetch the transform. With 20 meshes, step 0 fetches
// component 16 and transform 8, and step 4 is the first to skip the component fetch.
constexpr std::size_t PrefetchDistance = 8;

} // namespace

using Core::Matrix4;
using Core::Quaternion;
using Core::Vector3;

// The service is set before existing components are registered, so one enabled later can find this
// renderer. Register ignores a component that is already here, so the scan cannot add it twice.
SceneRenderer::SceneRenderer(Renderer& renderer, Platform::IPlatform& platform, Scene::Runtime& runtime)
    : _renderer(renderer), _platform(platform), _runtime(runtime) {
    _runtime.Services().Set<SceneRenderer>(this);
    _runtime.AddFrameService(*this);
    // Components enabled before this renderer existed.
    for (RenderComponent* component : _runtime.FindObjectsOfType<RenderComponent>())
        if (component->IsActiveAndEnabled()) Register(*component);
}

SceneRenderer::~SceneRenderer() {
    _runtime.RemoveFrameService(*this);
    // Another SceneRenderer may have taken over the service since; its entry must stay.
    if (_runtime.Services().Get<SceneRenderer>() == this) _runtime.Services().Set<SceneRenderer>(nullptr);
    // Components may outlive this renderer, so their back pointers are cleared. The stale _slot
    // does no harm, because Add writes it again.
    auto release = [](auto& list) {
        for (auto* component : list) {
            component->_renderer = nullptr;
            component->_transform = nullptr;
        }
        list.clear();
    };
    release(_meshes);
    release(_models);
    release(_labels);
}

// The slot is taken before the push, so it equals the component's index in the list. Remove relies
// on that to find it without a search.
template <class T> void SceneRenderer::Add(std::vector<T*>& list, T& component) {
    component._renderer = this;
    component._transform = &component.GetTransform();
    component._slot = list.size();
    list.push_back(&component);
}

template <class T> void SceneRenderer::Remove(std::vector<T*>& list, T& component) {
    const std::size_t slot = component._slot;
    // The slot counts as valid only if the list really holds this component there; otherwise
    // another entry would be dropped.
    if (slot >= list.size() || list[slot] != &component) return;
    // Swap-remove: O(1), order does not matter (batching sorts by key).
    list[slot] = list.back();
    // Removing A from [A, B, C] moves C to slot 0, records that slot in C and leaves [C, B]. When
    // the component is itself the last entry, it is copied onto itself and then popped.
    list[slot]->_slot = slot;
    list.pop_back();
    component._renderer = nullptr;
    component._transform = nullptr;
}

// A component belongs to one renderer at a time: it leaves its old one before joining this one. A
// component of none of the three types ends up in no list, with _renderer null.
void SceneRenderer::Register(RenderComponent& component) {
    if (component._renderer == this) return;
    if (component._renderer != nullptr) component._renderer->Unregister(component);
    if (auto* mesh = dynamic_cast<MeshRenderer*>(&component))
        Add(_meshes, *mesh);
    else if (auto* model = dynamic_cast<ModelRenderer*>(&component))
        Add(_models, *model);
    else if (auto* label = dynamic_cast<LabelRenderer*>(&component))
        Add(_labels, *label);
}

void SceneRenderer::Unregister(RenderComponent& component) {
    if (component._renderer != this) return;
    if (auto* mesh = dynamic_cast<MeshRenderer*>(&component))
        Remove(_meshes, *mesh);
    else if (auto* model = dynamic_cast<ModelRenderer*>(&component))
        Remove(_models, *model);
    else if (auto* label = dynamic_cast<LabelRenderer*>(&component))
        Remove(_labels, *label);
}

// Adding a source twice would draw its particles twice, so a duplicate is ignored.
void SceneRenderer::AddParticleSource(IParticleSource& source) {
    if (std::find(_particleSources.begin(), _particleSources.end(), &source) == _particleSources.end())
        _particleSources.push_back(&source);
}
void SceneRenderer::RemoveParticleSource(IParticleSource& source) {
    _particleSources.erase(std::remove(_particleSources.begin(), _particleSources.end(), &source),
                           _particleSources.end());
}
void SceneRenderer::AddOverlay(IOverlaySource& overlay) {
    if (std::find(_overlays.begin(), _overlays.end(), &overlay) == _overlays.end())
        _overlays.push_back(&overlay);
}
// Must not be called from BuildOverlay, since Record is walking this vector at that moment.
// Removing an overlay that was not added does nothing.
void SceneRenderer::RemoveOverlay(IOverlaySource& overlay) {
    _overlays.erase(std::remove(_overlays.begin(), _overlays.end(), &overlay), _overlays.end());
}

// A second request before the next drawn frame replaces the first path.
void SceneRenderer::RequestScreenshot(std::filesystem::path path) {
    _screenshot = std::move(path);
}

CameraView SceneRenderer::CurrentCamera(ScreenSize drawable) const {
    if (_cameraSource)
        if (std::optional<CameraView> view = _cameraSource(drawable)) return *view;
    if (_camera) return *_camera;
    if (const Camera::Camera* main = Camera::Camera::Main(_runtime)) {
        const Scene::Transform& t = main->GetTransform();
        CameraView view;
        view.View = main->ViewMatrix();
        view.Projection = main->ProjectionMatrix();
        view.Position = t.Position();
        view.Rotation = t.Rotation();
        view.NearPlane = main->NearClipPlane;
        view.FarPlane = main->FarClipPlane;
        view.FieldOfView = main->VerticalFieldOfView();
        // The focus (water grid and shadow centre): where the view meets the water, or ahead.
        const Vector3 forward = view.Forward();
        const float level = _water ? _water->Level : 0.0f;
        // Distance along the view to the water plane: from height 20 with forward.y -0.5 and level
        // 0 it is -20 / -0.5 = 40. Near-level or upward views would divide by almost zero or meet
        // the plane behind the eye, so they use 30. The clamp below turns a negative result, from
        // a camera under the water looking down, into 0.
        const float along = forward.y < -0.05f ? (level - view.Position.y) / forward.y : 30.0f;
        view.Focus = view.Position + forward * std::clamp(along, 0.0f, 200.0f);
        return view;
    }
    const float aspect =
        static_cast<float>(drawable.Width) / static_cast<float>(std::max(1, drawable.Height));
    // The game's board view: about 50° down, a narrow field of view.
    const Vector3 target{0, 0, 0};
    const Quaternion rotation = Quaternion::Euler(50.0f, 0.0f, 0.0f);
    // Backs the eye off 40 units along the view, which puts it about 30.6 up and 25.7 away
    // horizontally.
    const Vector3 eye = target - rotation * Vector3::Forward() * 40.0f;
    return CameraView::LookAt(eye, target, 30.0f, aspect);
}

// Appends to _particles without clearing it, so Record has to empty it first. Positions go through
// the system's matrix, while sizes are passed on unscaled.
void SceneRenderer::CollectParticleSystems() {
    _systems.clear();
    for (const Anim::ParticleSystem* system : Anim::ParticleSystem::Enabled())
        if (system->ParticleCount() > 0 && &system->GetRuntime() == &_runtime) _systems.push_back(system);
    // The registry's order follows enabling and disabling: draw in creation order, the same every run.
    std::sort(_systems.begin(), _systems.end(),
              [](const Anim::ParticleSystem* a, const Anim::ParticleSystem* b) {
                  return a->InstanceId() < b->InstanceId();
              });
    for (const Anim::ParticleSystem* system : _systems) {
        const Matrix4 toWorld = system->SimulationToWorld();
        for (const Anim::Particle& p : system->Particles()) {
            const Anim::Color c = p.CurrentColor;
            _particles.push_back({toWorld.MultiplyPoint3x4(p.Position), p.Size, Color{c.r, c.g, c.b, c.a}});
        }
    }
}

void SceneRenderer::Render() {
    // Both early returns leave a requested screenshot pending.
    if (!_platform.HasGraphics()) return;
    // The first frame is always drawn: it is what the start-up time (firstFrameMs) measures.
    if (_drawOnlyScreenshots && !_screenshot && _drewFirstFrame) return;
    _drewFirstFrame = true;
    Record(_platform.DrawableSize());
    _renderer.EndFrame(_platform.HasWindow());

    if (_screenshot) {
        // The request is taken before saving, so a failed save is not retried on the next frame.
        // Saving has to follow EndFrame, which produces the resolved frame it reads.
        const std::filesystem::path path = std::move(*_screenshot);
        _screenshot.reset();
        _screenshotError.clear();
        _renderer.SaveScreenshot(path, &_screenshotError); // the caller reports it: one line, not two
    }
}

void SceneRenderer::Record(ScreenSize drawable) {
    _renderer.BeginFrame(drawable);
    _renderer.SetCamera(CurrentCamera(drawable));
    // A scene without a camera shows a world only through what it draws (a loading screen: none).
    _renderer.SetShowsWorld(_cameraSource || _camera || Camera::Camera::Main(_runtime) != nullptr);

    // Registered components keep their object's transform: its world matrix is cached there and
    // read inline, so a still object costs a copy of it into the batch. After a frame of other work
    // the components and transforms are out of the cache: fetch them ahead of the walk (a
    // component some steps ahead, and the transform of one nearer, whose component has arrived).
    const std::size_t meshCount = _meshes.size();
    // The count is read once, so nothing called in this loop may register or unregister a mesh.
    for (std::size_t i = 0; i < meshCount; ++i) {
        if (i + 2 * PrefetchDistance < meshCount) Prefetch(_meshes[i + 2 * PrefetchDistance], sizeof(MeshRenderer));
        if (i + PrefetchDistance < meshCount)
            Prefetch(_meshes[i + PrefetchDistance]->_transform, sizeof(Scene::Transform));
        const MeshRenderer* mesh = _meshes[i];
        _renderer.DrawMesh(_renderer.BuiltInMesh(mesh->Mesh), mesh->_transform->LocalToWorldMatrix(), mesh->Tint,
                           mesh->Emission, mesh->CastShadows);
    }
    const std::size_t modelCount = _models.size();
    for (std::size_t m = 0; m < modelCount; ++m) {
        if (m + 2 * PrefetchDistance < modelCount) Prefetch(_models[m + 2 * PrefetchDistance], sizeof(ModelRenderer));
        if (m + PrefetchDistance < modelCount) {
            const ModelRenderer& ahead = *_models[m + PrefetchDistance];
            Prefetch(ahead._transform, sizeof(Scene::Transform));
            Prefetch(ahead.Parts.data(), ahead.Parts.size() * sizeof(ModelPart));
            ahead._partCache.Prefetch();
        }
        ModelRenderer* model = _models[m];
        // Matrices and parts are paired by index, so the cache must give them in the order of
        // Parts.
        const std::span<const Matrix4> parts =
            model->_partCache.WorldMatrices(model->Parts, model->_transform->LocalToWorldMatrix());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const ModelPart& part = model->Parts[i];
            _renderer.DrawMesh(_renderer.BuiltInMesh(part.Mesh), parts[i], part.Tint, part.Emission,
                               model->CastShadows);
        }
    }
    for (const LabelRenderer* label : _labels) {
        WorldLabelDesc& desc = _labelDesc; // reused: assigning the text keeps its storage
        desc.Text = label->Text;
        // The offset is added in world space and does not turn with the object.
        desc.Position = label->_transform->Position() + label->Offset;
        desc.Height = label->Height;
        desc.TextColor = label->TextColor;
        desc.Background = label->Background;
        desc.Bold = label->Bold;
        desc.Billboard = label->Billboard;
        desc.Rotation = label->_transform->Rotation();
        _renderer.DrawLabel(desc);
    }
    if (_water) _renderer.DrawWater(*_water, _runtime.GetClock().Time());
    // Emptied once for both kinds of source, which then share a single DrawParticles call.
    _particles.clear();
    if (_drawParticleSystems) CollectParticleSystems();
    for (IParticleSource* source : _particleSources)
        source->CollectParticles(_particles);
    if (!_particles.empty()) _renderer.DrawParticles(_particles);
    // Overlays are drawn in the order they were added, later ones on top. One batch serves them in
    // turn, because Draw2D copies it.
    for (IOverlaySource* overlay : _overlays) {
        _overlayBatch.Clear();
        overlay->BuildOverlay(_overlayBatch, drawable);
        _renderer.Draw2D(_overlayBatch);
    }
}

} // namespace Engine::Render
