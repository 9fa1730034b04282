#pragma once

#include <memory>

#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/World.h"
#include "engine/scene/ConfigAsset.h"
#include "src/root_ecs/ISystemsProvider.h"

namespace Modules::PhysicsBridge {

// The physics bridge's place in the frame loop: an empty group named after the asset (see
// Modules::ViewHub::AssetObjectName; "UPhysicsProvider" when made in code). Collidied, then
// Triggered, become one-frame on `endFrame`.
class UPhysicsProvider : public Engine::Scene::ConfigAsset, public Modules::RootEcs::ISystemsProvider {
public:
    std::unique_ptr<Engine::Ecs::EcsSystems> GetSystems(Engine::Ecs::World& world,
                                                        Engine::Ecs::EcsSystems& endFrame,
                                                        Engine::Ecs::EcsSystems& ecsSystems) override;
};

} // namespace Modules::PhysicsBridge
