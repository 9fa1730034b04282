#pragma once

#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"

namespace Modules::CameraUtils {

struct CameraIDEntry {
    int ID = 0;
    Engine::Scene::Ref<Engine::Camera::VirtualCamera> Camera;

    static void Describe(Engine::Scene::TypeDesc<CameraIDEntry>& d) {
        d.Field("ID", &CameraIDEntry::ID).Field("Camera", &CameraIDEntry::Camera);
    }
};

// The scene's cameras by id, set in the scene. Ids need not be unique: cameras bound under one id
// switch together.
class CameraBindings : public Engine::Scene::Behaviour {
public:
    std::vector<CameraIDEntry> Cameras;

    CameraBindings() = default;
    CameraBindings(const CameraBindings& other) : Behaviour(other), Cameras(other.Cameras) {}

    static void Describe(Engine::Scene::TypeDesc<CameraBindings>& d) {
        d.Field("Cameras", &CameraBindings::Cameras);
    }
};

} // namespace Modules::CameraUtils
