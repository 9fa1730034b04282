#pragma once

#include <memory>

#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/World.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"
#include "src/root_ecs/ISystemsProvider.h"

namespace Modules::UserInput {

// The input module's systems provider, a behaviour listed on the ECS root (it reads the pointer of
// the runtime its object lives in). GetSystems returns a group named after its object holding one
// TapTrackerSystem, and makes PointerDown, PointerClick and PointerUp (in this order) one-frame on
// `endFrame`. The third argument is not used.
class UserInputSystems : public Engine::Scene::Behaviour, public Modules::RootEcs::ISystemsProvider {
public:
    UserInputSystems() = default;
    UserInputSystems(const UserInputSystems& other) : Behaviour(other) {}

    std::unique_ptr<Engine::Ecs::EcsSystems> GetSystems(Engine::Ecs::World& world,
                                                        Engine::Ecs::EcsSystems& endFrame,
                                                        Engine::Ecs::EcsSystems& ecsSystems) override;
};

} // namespace Modules::UserInput
