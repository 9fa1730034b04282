/*
 * Binds the three camera component types to their document names; changing a string here stops
 * documents that use the old one from matching.
 */
#include "engine/camera/CameraTypes.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine::Camera {

void RegisterCameraTypes(Scene::TypeRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<VirtualCamera>("VirtualCamera");
    registry.Register<CameraBrain>("CameraBrain");
}

} // namespace Engine::Camera
