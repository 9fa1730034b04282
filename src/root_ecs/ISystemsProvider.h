#pragma once

#include <memory>

#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/World.h"

namespace Modules::RootEcs {

// Contributes one group of systems to a loop of the ECS root. Called exactly once per start-up.
//  world:       the one world shared by both loops.
//  endFrame:    the end-of-frame group of the provider's loop ("EndFrame" or "FixedUpdateEndFrame");
//               register here the one-frame components to clear after the whole frame (or step).
//  mainSystems: the top-level group the result joins. A service injected into it reaches the
//               systems of every provider of that loop.
// Returns a new, uninitialised group (any name, possibly empty) holding the systems in run order.
class ISystemsProvider {
public:
    virtual ~ISystemsProvider() = default;
    virtual std::unique_ptr<Engine::Ecs::EcsSystems> GetSystems(Engine::Ecs::World& world,
                                                                Engine::Ecs::EcsSystems& endFrame,
                                                                Engine::Ecs::EcsSystems& mainSystems) = 0;
};

} // namespace Modules::RootEcs
