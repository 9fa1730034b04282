#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "src/camera_utils/CameraUtilsComponents.h"

namespace Modules::CameraUtils {

// Applies every SwitchCameraSignal of the frame in filter order (so the last one decides): the
// cameras registered under its id are enabled with its targets, every other registered camera is
// disabled, and the request is removed. An id that matches no camera disables them all.
class CameraSwitchSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    using Requests = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<SwitchCameraSignal>>;
    using Cameras = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<VirtualCamera>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_filter);
        in.Filter(_cameras);
    }
    void Run() override;

private:
    Requests* _filter = nullptr;
    Cameras* _cameras = nullptr;
};

} // namespace Modules::CameraUtils
