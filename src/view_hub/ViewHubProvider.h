#pragma once

#include <memory>

#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/World.h"
#include "engine/scene/ConfigAsset.h"
#include "src/root_ecs/ISystemsProvider.h"

namespace Modules::ViewHub {

// The entity views' place in the frame loop: an empty group named after the asset (see
// AssetObjectName; "ViewHubProvider" when made in code). No systems, no one-frame registrations.
class ViewHubProvider : public Engine::Scene::ConfigAsset, public Modules::RootEcs::ISystemsProvider {
public:
    std::unique_ptr<Engine::Ecs::EcsSystems> GetSystems(Engine::Ecs::World& world,
                                                        Engine::Ecs::EcsSystems& endFrame,
                                                        Engine::Ecs::EcsSystems& mainSystems) override;
};

} // namespace Modules::ViewHub
