#pragma once

#include <string>
#include <vector>

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Engine::Scene {
class Runtime;
}

namespace Modules::CameraUtils {

// A key that steps through a list of camera ids: each press requests the next one (after the last,
// the first again) with the given targets, as a SwitchCameraSignal that CameraSwitchSystem applies
// in the same frame. The first press requests the second id: the first is the one a scene starts in.
class CameraSwitchKeySystem final : public Engine::Ecs::IEcsRunSystem {
public:
    struct Settings {
        std::string Key; // a key name of the platform ("C")
        std::vector<int> CameraIds;
        Engine::Scene::Ref<Engine::Scene::Transform> LookAt;
        Engine::Scene::Ref<Engine::Scene::Transform> Follow;
    };

    // The runtime must outlive the system.
    CameraSwitchKeySystem(Engine::Scene::Runtime& runtime, Settings settings)
        : _runtime(&runtime), _settings(std::move(settings)) {}

    void Declare(Engine::Ecs::EcsInjector& in) override { in.World(_world); }
    void Run() override;

    int CurrentIndex() const { return _current; }

private:
    Engine::Scene::Runtime* _runtime;
    Settings _settings;
    Engine::Ecs::World* _world = nullptr;
    int _current = 0;
};

} // namespace Modules::CameraUtils
