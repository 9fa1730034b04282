/*
 * Clears away the previous level once its successor has spawned, in an order that matters: old
 * entities go first, then old requests give up their handles, and unloading comes last so that it
 * can free what those steps let go.
 */
#include "src/level_spawner/SpawnedLevelCleanupSystem.h"

#include <vector>

#include "engine/scene/Assets.h"
#include "engine/scene/Runtime.h"

namespace Modules::LevelSpawner {

void SpawnedLevelCleanupSystem::Run() {
    if (_signal->IsEmpty()) return;
    ++_totals.Cleanups;

    // Collected first, so the filter is not walked while Destroy changes its members.
    std::vector<Engine::Ecs::Entity> gone;
    for (int i : *_prevEntities)
        gone.push_back(_prevEntities->GetEntity(i));
    for (Engine::Ecs::Entity entity : gone) {
        if (!entity.IsAlive()) continue;
        entity.Destroy();
        ++_totals.EntitiesRemoved;
    }

    Engine::Scene::Assets* assets =
        _runtime != nullptr ? _runtime->Services().Get<Engine::Scene::Assets>() : nullptr;
    std::vector<Engine::Ecs::Entity> requests;
    for (int i : *_prevLevel)
        requests.push_back(_prevLevel->GetEntity(i));
    for (Engine::Ecs::Entity request : requests) {
        if (!request.IsAlive()) continue;
        // The handle lives in the request's component, so it is released before the request is
        // destroyed.
        auto& handle = request.Get<AddressableLevelAsset>().Handle;
        if (assets != nullptr && handle.IsValid()) {
            assets->Release(handle);
            ++_totals.HandlesReleased;
        }
        request.Destroy();
    }

    if (assets != nullptr) {
        _totals.AssetsUnloaded += static_cast<std::int64_t>(assets->UnloadUnusedAssets());
        assets->IncrementalCollect(static_cast<double>(CollectBudgetNs) * 1e-9);
    }
}

} // namespace Modules::LevelSpawner
