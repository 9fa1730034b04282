/*
 * Swaps levels by turning a level number into an asset address, loading that asset asynchronously
 * and cloning it once it is ready. Run first advances the loads already open and then answers a
 * new signal, so a request created in one run is first examined in the next. State lives in entity
 * components: AssetSpawnedTag moves a request from the loading filter to the spawned one, and
 * LevelEntityTag marks the content that a later signal hands to the cleanup.
 */
#include "src/level_spawner/AddressableLevelSpawner.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "src/level_spawner/LevelSpawnerLog.h"
#include "src/view_hub/SceneView.h"
#include "src/view_hub/ViewElement.h"

namespace Modules::LevelSpawner {

using Engine::Scene::AsyncOperationStatus;

AddressableLevelSpawner::AddressableLevelSpawner(LevelsCollection& levelsCollection, LevelLoadingView* view)
    : _loadingView(view), _levelsCollection(&levelsCollection), _loadingViewPresents(view != nullptr) {}

void AddressableLevelSpawner::Run() {
    for (int i : *_currentAsset) {
        const Engine::Ecs::Entity request = _currentAsset->GetEntity(i);
        AddressableLevelAsset& asset = _currentAsset->Get<AddressableLevelAsset>(i);
        const float elapsed = _time->Time - asset.StartTime;
        // Failure is handled before IsDone, so a failed request cannot reach the cloning branch
        // and be announced as a spawned level.
        if (asset.Handle.Status() == AsyncOperationStatus::Failed) {
            if (!request.Has<AssetLoadFailureLogged>()) {
                request.Get<AssetLoadFailureLogged>();
                Engine::Core::Log::Error(std::string(LogTag) +
                                         "Addresables load operation failed <color=red>FailedAdress: " +
                                         asset.TargetAddres + "</color>\nLOOK AT: " + FailedLoadArticle +
                                         (asset.Handle.Error().empty() ? "" : "\n" + asset.Handle.Error()));
            }
            continue;
        }
        // Both conditions must hold: a load finished after 0.1 s still waits until more than
        // MinLoadSeconds (0.3 s) have passed.
        if (asset.Handle.IsDone() && elapsed > MinLoadSeconds) {
            if (const Engine::Scene::GameObject* loaded = asset.Handle.Result())
                Instantiate(request, *loaded);
            request.Get<AssetSpawnedTag>();
            request.Get<LevelSpawnedSignal>();
            if (_loadingViewPresents)
                if (LevelLoadingView* view = _loadingView.Get()) view->Hide();
            continue;
        }
        if (_loadingViewPresents) {
            if (LevelLoadingView* view = _loadingView.Get()) {
                // With 0.15 s elapsed the ramp is 0.5: a load at 0.8 shows 0.5, one at 0.2 shows
                // 0.2. A finished load has a ramp of at most 1 here, since later times took the
                // branch above.
                const float ramp = elapsed / MinLoadSeconds;
                view->RecordProgress(asset.Handle.IsDone() ? ramp
                                                           : std::min(asset.Handle.PercentComplete(), ramp));
            }
        }
    }

    if (_signal->IsEmpty()) return;
    for (int i : *_prevAsset)
        _prevAsset->GetEntity(i).Get<CleanEntityTag>();

    int levelId = 0;
    for (int i : *_signal)
        levelId = _signal->Get<SpawnLevelSignal>(i).LevelID;
    AddressableLevelAsset& asset = _world->NewEntity().Get<AddressableLevelAsset>();
    asset.TargetAddres = _levelsCollection->Get(levelId);
    asset.StartTime = _time->Time;
    if (auto* assets = _runtime->Services().Get<Engine::Scene::Assets>()) {
        asset.Handle = assets->LoadAssetAsync<Engine::Scene::GameObject>(asset.TargetAddres);
    } else {
        Engine::Core::Log::Error(std::string(LogTag) + "no asset loader in this runtime; level " +
                                 std::to_string(levelId) + " cannot be loaded");
    }

    // The new level has no entities yet, so this marks old content only; what Instantiate creates
    // for this request in a later run stays unmarked.
    for (int i : *_levelEntity)
        _levelEntity->GetEntity(i).Get<CleanEntityTag>();
    if (LevelLoadingView* view = _loadingView.Get()) view->Show();
}

void AddressableLevelSpawner::Instantiate(Engine::Ecs::Entity, const Engine::Scene::GameObject& asset) {
    // At the asset's own pose, without a parent.
    Engine::Scene::GameObject& clone = _runtime->Instantiate(asset);
    // Held by Ref: spawning one template may destroy another before its turn.
    std::vector<Engine::Scene::Ref<Modules::ViewHub::ViewElement>> elements;
    // Collected in full before the first Spawn, so elements that spawning might add to the clone
    // are not picked up by the loop below.
    for (Modules::ViewHub::ViewElement* element :
         clone.GetComponentsInChildren<Modules::ViewHub::ViewElement>())
        elements.emplace_back(element);

    const Engine::Ecs::Entity root = _world->NewEntity();
    Modules::ViewHub::SceneView& view = root.Get<Modules::ViewHub::SceneView>();
    view.SceneObject.Set(&clone);
    view.Transform.Set(&clone.GetTransform());
    root.Get<LevelEntityTag>();
    for (const auto& element : elements) {
        Modules::ViewHub::ViewElement* live = element.Get();
        if (live == nullptr) continue;
        const Engine::Ecs::Entity entity = _world->NewEntity();
        entity.Get<LevelEntityTag>();
        live->Spawn(entity, *_world);
    }
}

} // namespace Modules::LevelSpawner
