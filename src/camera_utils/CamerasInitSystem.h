#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/scene/Ref.h"
#include "src/camera_utils/CameraBindings.h"

namespace Modules::CameraUtils {

// At initialisation, one VirtualCamera entity per entry of the bindings, in their order. Without
// bindings (none set, or their object gone) it registers nothing.
class CamerasInitSystem final : public Engine::Ecs::IEcsInitSystem {
public:
    explicit CamerasInitSystem(Engine::Scene::Ref<CameraBindings> bindings)
        : _cameraBindings(std::move(bindings)) {}

    void Declare(Engine::Ecs::EcsInjector& in) override { in.World(_world); }
    void Init() override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Scene::Ref<CameraBindings> _cameraBindings;
};

} // namespace Modules::CameraUtils
