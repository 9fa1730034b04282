#pragma once
// Connects a Runtime's EventSystem to the platform, the main camera and the collision world:
//   - pointer: the platform's primary pointer (InputState::Pointer), read by the UI in step 3;
//   - screen size: the platform's drawable size, refreshed every frame in step 2 (after the
//     PlatformService polled, when it was made first), so layout and hits use the pixels drawn;
//   - camera hooks (world-space canvases): ScreenPointToRay and WorldToScreenPoint of the camera
//     the lookup gives, by default Camera::Main of the runtime, looked up on every call;
//   - scene raycast: the first collider of the runtime's PhysicsWorld that the camera's ray
//     through the pointer hits (within the far clip plane), found on every call; none when the
//     runtime has no camera or no PhysicsWorld.
//
//   Platform::PlatformService input(platform, runtime);   // first: it polls the input
//   Ui::EventSystem events(runtime);
//   auto ui = UiRender::ConnectUi(events, platform);
//
// The connection is a frame service of the EventSystem's Runtime; destroying it removes the hooks
// it set. Destroy it before the EventSystem and the platform.

#include <functional>
#include <memory>

#include "engine/scene/FrameService.h"

namespace Engine::Camera {
class Camera;
}
namespace Engine::Platform {
class IPlatform;
}
namespace Engine::Ui {
class EventSystem;
}

namespace Engine::UiRender {

// The camera the UI uses for rays and world-space canvases; null when there is none.
using CameraLookup = std::function<Camera::Camera*()>;

class UiConnection final : public Scene::IFrameService {
public:
    UiConnection(Ui::EventSystem& events, Platform::IPlatform& platform, CameraLookup camera = {});
    ~UiConnection() override;
    UiConnection(const UiConnection&) = delete;
    UiConnection& operator=(const UiConnection&) = delete;

    // Step 2: the drawable size into the EventSystem.
    void PollInput() override;

    // The lookup's camera (the main camera by default), or null.
    Camera::Camera* CurrentCamera() const;

private:
    Ui::EventSystem& _events;
    Platform::IPlatform& _platform;
    CameraLookup _camera;
};

[[nodiscard]] std::unique_ptr<UiConnection> ConnectUi(Ui::EventSystem& events, Platform::IPlatform& platform,
                                                      CameraLookup camera = {});

} // namespace Engine::UiRender
