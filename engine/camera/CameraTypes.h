#pragma once
// Document names for the camera types: components "Camera", "VirtualCamera", "CameraBrain".

namespace Engine::Scene {
class TypeRegistry;
}

namespace Engine::Camera {

void RegisterCameraTypes(Scene::TypeRegistry& registry);

} // namespace Engine::Camera
