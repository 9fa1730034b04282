#pragma once
// The camera module's records: one VirtualCamera entity per registered camera, and the request
// that switches between them.

#include "engine/camera/VirtualCamera.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Modules::CameraUtils {

// One registered camera. (Its name is the module's; the scene part is Engine::Camera::VirtualCamera.)
struct VirtualCamera {
    int id = 0;
    Engine::Scene::Ref<Engine::Camera::VirtualCamera> Camera;
};

// A request, on an entity of its own: enable the cameras registered under CameraId with these
// targets (an empty target clears the camera's), disable every other. CameraSwitchSystem consumes
// it; an entity with nothing else then ends.
struct SwitchCameraSignal {
    Engine::Scene::Ref<Engine::Scene::Transform> LookAt;
    Engine::Scene::Ref<Engine::Scene::Transform> Follow;
    int CameraId = 0;
};

} // namespace Modules::CameraUtils
