/*
 * Wires an EventSystem to its surroundings in two ways. Pointer, camera and raycast data are
 * pulled: the constructor installs callbacks that read the platform, the camera and the physics
 * world at the moment they are called. The screen size is pushed, once on construction and again
 * at each PollInput. The callbacks capture this object, so the destructor has to replace them
 * before it goes.
 */
#include "engine/uirender/UiConnection.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/IPlatform.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/EventSystem.h"

namespace Engine::UiRender {

using Core::Vector2;
using Core::Vector3;

namespace {

void SetScreenFrom(Ui::EventSystem& events, const Platform::IPlatform& platform) {
    const Platform::ScreenSize size = platform.DrawableSize();
    events.SetScreenSize({static_cast<float>(size.Width), static_cast<float>(size.Height)});
}

} // namespace

UiConnection::UiConnection(Ui::EventSystem& events, Platform::IPlatform& platform, CameraLookup lookup)
    : _events(events), _platform(platform), _camera(std::move(lookup)) {
    Scene::Runtime& runtime = _events.GetRuntime();
    // The closure refers to the Runtime itself, not to the local name, so it stays valid after the
    // constructor returns, for as long as the Runtime lives.
    if (!_camera) _camera = [&runtime] { return Camera::Camera::Main(runtime); };

    // Gives the EventSystem a size before the first PollInput.
    SetScreenFrom(_events, _platform);
    _events.SetPointerSource([this] {
        const Platform::PointerState& pointer = _platform.Input().Pointer;
        return Ui::PointerState{pointer.Pressed, pointer.Held, pointer.Released, pointer.Position};
    });

    Ui::UiCamera hooks;
    hooks.ScreenPointToRay = [this](Vector2 screen) -> std::optional<Ui::ScreenRay> {
        const Camera::Camera* camera = CurrentCamera();
        if (camera == nullptr) return std::nullopt;
        const Camera::Ray ray = camera->ScreenPointToRay(screen);
        return Ui::ScreenRay{ray.Origin, ray.Direction};
    };
    hooks.WorldToScreenPoint = [this](Vector3 world) -> std::optional<Vector2> {
        const Camera::Camera* camera = CurrentCamera();
        if (camera == nullptr) return std::nullopt;
        const Vector3 screen = camera->WorldToScreenPoint(world);
        // Written as a negation so that a NaN depth is rejected too.
        if (!(screen.z > 0.0f)) return std::nullopt; // behind the camera or in its plane
        return Vector2{screen.x, screen.y};
    };
    _events.SetCamera(std::move(hooks));

    _events.SetSceneRaycast([this](Vector2 screen) -> Scene::GameObject* {
        const Camera::Camera* camera = CurrentCamera();
        Physics::PhysicsWorld* physics = Physics::PhysicsWorld::Find(_events.GetRuntime());
        if (camera == nullptr || physics == nullptr) return nullptr;
        const Camera::Ray ray = camera->ScreenPointToRay(screen);
        const float far = camera->FarClipPlane;
        // A far plane of 500 limits the ray to 500; zero, negative, NaN or infinite values fall
        // back to PhysicsWorld::Infinity.
        const float reach = std::isfinite(far) && far > 0.0f ? far : Physics::PhysicsWorld::Infinity;
        Physics::RaycastHit hit;
        if (!physics->Raycast(ray.Origin, ray.Direction, hit, reach) || hit.Collider == nullptr)
            return nullptr;
        return &hit.Collider->GetGameObject();
    });

    // Registered last, when the hooks and the size are in place.
    runtime.AddFrameService(*this);
}

UiConnection::~UiConnection() {
    _events.GetRuntime().RemoveFrameService(*this);
    // Empty functions replace the callbacks that hold this object's pointer.
    _events.SetPointerSource({});
    _events.SetCamera({});
    _events.SetSceneRaycast({});
}

void UiConnection::PollInput() {
    SetScreenFrom(_events, _platform);
}

Camera::Camera* UiConnection::CurrentCamera() const {
    return _camera ? _camera() : nullptr;
}

std::unique_ptr<UiConnection> ConnectUi(Ui::EventSystem& events, Platform::IPlatform& platform, CameraLookup camera) {
    return std::make_unique<UiConnection>(events, platform, std::move(camera));
}

} // namespace Engine::UiRender
