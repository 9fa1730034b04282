/*
 * Builds the camera module's system group from the provider's described fields and hands the
 * caller ownership of it.
 */
#include "src/camera_utils/CameraUtilsProvider.h"

#include "src/camera_utils/CameraSwitchKeySystem.h"
#include "src/camera_utils/CameraSwitchSystem.h"
#include "src/camera_utils/CamerasInitSystem.h"

namespace Modules::CameraUtils {

std::unique_ptr<Engine::Ecs::EcsSystems> CameraUtilsProvider::GetSystems(Engine::Ecs::World& world,
                                                                         Engine::Ecs::EcsSystems&,
                                                                         Engine::Ecs::EcsSystems&) {
    auto group = std::make_unique<Engine::Ecs::EcsSystems>(world, GroupName);
    // An empty key leaves the switch system out, and the id list and both targets then have no
    // effect.
    if (!_switchKey.empty()) {
        group->Add<CameraSwitchKeySystem>(
            GetRuntime(),
            CameraSwitchKeySystem::Settings{_switchKey, _switchCameraIds, _switchLookAt, _switchFollow});
    }
    // Only the reference is passed on; the bindings behind it are looked up when the system's Init
    // runs.
    group->Add<CamerasInitSystem>(_cameraBindings);
    group->Add<CameraSwitchSystem>();
    return group;
}

} // namespace Modules::CameraUtils
