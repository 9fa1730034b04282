/*
 * Returns a coin to the queue once it is hidden and no tween drives it.
 */
#include "src/game/pools/CoinsPool.h"

#include "engine/tween/TweenEngine.h"

namespace Modules::Quorvel::Pools {

void CoinsPool::ReturnToPool(PoolableVisuals& objectToReturn) {
    // Checked first, so a refused second return changes nothing.
    if (!CanTakeBack(objectToReturn)) return;
    objectToReturn.GetGameObject().SetActive(false);
    if (auto* tweens = Engine::Tween::TweenEngine::Find(GetRuntime()))
        tweens->KillAll(objectToReturn.GetTransform());
    Enqueue(objectToReturn);
}

} // namespace Modules::Quorvel::Pools
