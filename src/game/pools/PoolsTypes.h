#pragma once

#include "engine/scene/TypeRegistry.h"

namespace Modules::Quorvel::Pools {

// Document names: CoinsPool, GarbageBlocksPool, ParticlesPool, PoolableVisuals.
void RegisterPoolsTypes(Engine::Scene::TypeRegistry& types);

} // namespace Modules::Quorvel::Pools
