/*
 * Registers the pools and the component that marks pooled coins and blocks.
 */
#include "src/game/pools/PoolsTypes.h"

#include "src/game/pools/CoinsPool.h"
#include "src/game/pools/GarbageBlocksPool.h"
#include "src/game/pools/ParticlesPool.h"
#include "src/game/pools/PoolableVisuals.h"

namespace Modules::Quorvel::Pools {

void RegisterPoolsTypes(Engine::Scene::TypeRegistry& types) {
    // The strings are the names documents use, so changing one breaks documents that still hold
    // it.
    types.Register<PoolableVisuals>("PoolableVisuals");
    types.Register<CoinsPool>("CoinsPool");
    types.Register<GarbageBlocksPool>("GarbageBlocksPool");
    types.Register<ParticlesPool>("ParticlesPool");
}

} // namespace Modules::Quorvel::Pools
