/*
 * Brings a block back to a neutral pose with no running tweens, then queues it for a later Get.
 */
#include "src/game/pools/GarbageBlocksPool.h"

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/tween/TweenEngine.h"

namespace Modules::Quorvel::Pools {

void GarbageBlocksPool::ReturnToPool(PoolableVisuals& objectToReturn) {
    // Enqueue makes the same check, but too late to keep a refused block from being reset.
    if (!CanTakeBack(objectToReturn)) return;
    Engine::Scene::Transform& block = objectToReturn.GetTransform();
    objectToReturn.GetGameObject().SetActive(false);
    block.SetLocalScale(Engine::Core::Vector3::One());
    block.SetParent(&GetTransform(), true);
    block.SetRotation(Engine::Core::Quaternion::Identity());
    if (auto* tweens = Engine::Tween::TweenEngine::Find(GetRuntime())) tweens->KillAll(block);
    Enqueue(objectToReturn);
}

} // namespace Modules::Quorvel::Pools
