#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "src/camera_utils/CameraBindings.h"
#include "src/root_ecs/ISystemsProvider.h"

namespace Modules::CameraUtils {

// The camera module's systems provider, a behaviour listed on the ECS root. Its group "CameraUtils"
// holds a CamerasInitSystem (given _cameraBindings) and a CameraSwitchSystem, and registers nothing
// on `endFrame`.
//
// With _switchKey set (a desktop key, "C"), a CameraSwitchKeySystem runs first in the group and
// each press of the key steps through _switchCameraIds, pointing the chosen camera at
// _switchLookAt / _switchFollow.
class CameraUtilsProvider : public Engine::Scene::Behaviour, public Modules::RootEcs::ISystemsProvider {
public:
    static constexpr const char* GroupName = "CameraUtils";

    Engine::Scene::Ref<CameraBindings> _cameraBindings;
    std::string _switchKey;
    std::vector<int> _switchCameraIds;
    Engine::Scene::Ref<Engine::Scene::Transform> _switchLookAt;
    Engine::Scene::Ref<Engine::Scene::Transform> _switchFollow;

    CameraUtilsProvider() = default;
    CameraUtilsProvider(const CameraUtilsProvider& other)
        : Behaviour(other), _cameraBindings(other._cameraBindings), _switchKey(other._switchKey),
          _switchCameraIds(other._switchCameraIds), _switchLookAt(other._switchLookAt),
          _switchFollow(other._switchFollow) {}

    std::unique_ptr<Engine::Ecs::EcsSystems> GetSystems(Engine::Ecs::World& world,
                                                        Engine::Ecs::EcsSystems& endFrame,
                                                        Engine::Ecs::EcsSystems& mainSystems) override;

    static void Describe(Engine::Scene::TypeDesc<CameraUtilsProvider>& d) {
        d.Field("_cameraBindings", &CameraUtilsProvider::_cameraBindings)
            .Field("_switchKey", &CameraUtilsProvider::_switchKey)
            .Field("_switchCameraIds", &CameraUtilsProvider::_switchCameraIds)
            .Field("_switchLookAt", &CameraUtilsProvider::_switchLookAt)
            .Field("_switchFollow", &CameraUtilsProvider::_switchFollow);
    }
};

} // namespace Modules::CameraUtils
