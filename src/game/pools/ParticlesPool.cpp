/*
 * Stops an effect and moves it under the pool before the base class deactivates and queues it.
 */
#include "src/game/pools/ParticlesPool.h"

namespace Modules::Quorvel::Pools {

void ParticlesPool::ReturnToPool(Engine::Anim::ParticleSystem& objectToReturn) {
    objectToReturn.Stop();
    objectToReturn.GetTransform().SetParent(&GetTransform(), true);
    GenericObjectPool::ReturnToPool(objectToReturn);
}

} // namespace Modules::Quorvel::Pools
