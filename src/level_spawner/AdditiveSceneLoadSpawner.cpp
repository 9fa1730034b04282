/*
 * Runs a level swap as a small state machine kept in an AdditiveSceneLoadOperation component.
 * EntitiesCleared and IsPrevSceneUnloaded tell which phase is next, and CurrentOp is the scene
 * manager's handle being polled, first for the unload and then for the load. Between swaps the
 * system remembers the last level scene, which the next swap unloads, and the scene that was
 * active at Init. Success and Fail both destroy the operation and hide the loading view.
 */
#include "src/level_spawner/AdditiveSceneLoadSpawner.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "src/level_spawner/LevelSpawnerLog.h"
#include "src/view_hub/ViewElement.h"

namespace Modules::LevelSpawner {

AdditiveSceneLoadSpawner::AdditiveSceneLoadSpawner(AdditiveSceneModeSpawnConfig& config,
                                                   LevelLoadingView* view)
    : _config(&config), _loadingView(view), _loadingViewPresents(view != nullptr),
      _sceneSwitchMode(config.SwitchMode) {}

Engine::Scene::SceneManager* AdditiveSceneLoadSpawner::Scenes() const {
    return _runtime->Services().Get<Engine::Scene::SceneManager>();
}

void AdditiveSceneLoadSpawner::Init() {
    if (auto* scenes = Scenes()) initialScene = scenes->GetActiveScene();
}

void AdditiveSceneLoadSpawner::Run() {
    // Running operations go first, so one created by a signal below gets its first step in the
    // next run. Signals are only read here: one that still exists in the next run starts the swap
    // over, with a new wait.
    HandleLoadingOp();
    for (int i : *_signal)
        StartLevelSpawn(_signal->Get<SpawnLevelSignal>(i).LevelID);
}

void AdditiveSceneLoadSpawner::StartLevelSpawn(int level) {
    AdditiveSceneLoadOperation& op = _world->NewEntity().Get<AdditiveSceneLoadOperation>();
    op.IsPrevSceneUnloaded = false;
    op.EntitiesCleared = false;
    op.TargetSceneName = _config->GetWithShuffle(level);
    op.StartTime = _time->Time;
    if (_loadingViewPresents)
        if (LevelLoadingView* view = _loadingView.Get()) view->Show();
}

Engine::Scene::AsyncOperation AdditiveSceneLoadSpawner::LoadTargetScene(const std::string& sceneName) {
    Engine::Scene::SceneManager* scenes = Scenes();
    if (scenes == nullptr) return {};
    return scenes->LoadSceneAsync(sceneName, Engine::Scene::LoadSceneMode::Additive);
}

void AdditiveSceneLoadSpawner::ReportProgress(float progress) {
    if (!_loadingViewPresents) return;
    if (LevelLoadingView* view = _loadingView.Get()) view->RecordProgress(progress);
}

void AdditiveSceneLoadSpawner::Fail(Engine::Ecs::Entity operation, const AdditiveSceneLoadOperation& op,
                                    const char* what) {
    const std::string error = op.CurrentOp.IsValid() ? op.CurrentOp.Error() : std::string("no scene manager");
    Engine::Core::Log::Error(std::string(LogTag) + "could not " + what + " the level scene \"" +
                             op.TargetSceneName + "\"" + (error.empty() ? "" : ": " + error));
    // op refers to a component of this entity, so the message is built before the entity goes and
    // op is not read afterwards.
    operation.Destroy();
    if (_loadingViewPresents)
        if (LevelLoadingView* view = _loadingView.Get()) view->Hide();
}

void AdditiveSceneLoadSpawner::HandleLoadingOp() {
    // Only the newest swap goes on; older ones would clear the same entities and unload the same
    // scene a second time.
    std::vector<Engine::Ecs::Entity> operations;
    // Copied out first, so that the filter is not being walked while its entities are destroyed.
    // Of three operations, 0 and 1 are destroyed and 2 goes on.
    for (int i : *_op)
        operations.push_back(_op->GetEntity(i));
    if (operations.empty()) return;
    for (std::size_t i = 0; i + 1 < operations.size(); ++i)
        operations[i].Destroy();

    const Engine::Ecs::Entity entity = operations.back();
    AdditiveSceneLoadOperation& op = entity.Get<AdditiveSceneLoadOperation>();
    const float elapsed = _time->Time - op.StartTime;
    Engine::Scene::SceneManager* scenes = Scenes();

    if (!op.EntitiesCleared) {
        if (elapsed <= ClearDelaySeconds) {
            // Elapsed seconds serve directly as the bar value: 0.1 s shows 0.1. Another
            // ClearDelaySeconds would make the bar jump at the unload phase unless the 0.2f below
            // changes with it.
            ReportProgress(std::min(elapsed, ClearDelaySeconds));
            return;
        }
        std::vector<Engine::Ecs::Entity> level;
        for (int i : *_levelEntities)
            level.push_back(_levelEntities->GetEntity(i));
        for (Engine::Ecs::Entity e : level)
            if (e.IsAlive()) e.Destroy();
        op.EntitiesCleared = true;
        // With nothing to unload, the unload phase is marked done and loading starts at once.
        // Without a manager LoadTargetScene gives an invalid handle, which ends the swap below.
        if (!lastLoadedScene.empty() && scenes != nullptr) {
            op.CurrentOp = scenes->UnloadSceneAsync(lastLoadedScene);
        } else {
            op.IsPrevSceneUnloaded = true;
            op.CurrentOp = LoadTargetScene(op.TargetSceneName);
        }
        if (_sceneSwitchMode == SceneSwitchMode::SetLevelSceneAsActive && scenes != nullptr &&
            initialScene.IsLoaded())
            scenes->SetActiveScene(initialScene);
        if (!op.CurrentOp.IsValid()) Fail(entity, op, "load");
        return;
    }

    if (!op.IsPrevSceneUnloaded) {
        if (!op.CurrentOp.IsDone()) {
            // Unload progress 0 to 1 fills 0.2 to 0.5, so half done shows 0.35.
            ReportProgress(0.2f + 0.3f * op.CurrentOp.Progress());
            return;
        }
        // An unload that failed leaves that scene where it is; the new level still comes.
        if (op.CurrentOp.Failed())
            Engine::Core::Log::Error(std::string(LogTag) + "could not unload the level scene \"" +
                                     lastLoadedScene + "\": " + op.CurrentOp.Error());
        op.IsPrevSceneUnloaded = true;
        op.CurrentOp = LoadTargetScene(op.TargetSceneName);
        if (!op.CurrentOp.IsValid()) Fail(entity, op, "load");
        return;
    }

    if (!op.CurrentOp.IsDone()) {
        ReportProgress(0.5f + 0.5f * op.CurrentOp.Progress());
        return;
    }
    if (op.CurrentOp.Failed()) {
        // With the name empty, the next swap skips the unload phase.
        lastLoadedScene.clear(); // the previous one is unloaded already
        Fail(entity, op, "load");
        return;
    }
    // Copied before entity.Destroy() below, since op lives in that entity.
    lastLoadedScene = op.TargetSceneName;
    _world->NewEntity().Get<LevelSpawnedSignal>();
    entity.Destroy();
    InitializeObjectsOnLastLoadedScene();
    if (_loadingViewPresents)
        if (LevelLoadingView* view = _loadingView.Get()) view->Hide();
    if (_sceneSwitchMode == SceneSwitchMode::SetLevelSceneAsActive && scenes != nullptr &&
        scenes->SceneCount() > 0)
        scenes->SetActiveScene(scenes->GetSceneAt(scenes->SceneCount() - 1));
}

void AdditiveSceneLoadSpawner::InitializeObjectsOnLastLoadedScene() {
    Engine::Scene::SceneManager* scenes = Scenes();
    if (scenes == nullptr || scenes->SceneCount() == 0) return;
    // Takes the last scene in the manager's list as the new level; with two scenes open that is
    // index 1.
    const Engine::Scene::Scene scene = scenes->GetSceneAt(scenes->SceneCount() - 1);
    const std::vector<Engine::Scene::GameObject*> roots = scene.RootGameObjects();
    // Held as Refs because a Spawn in the loop below can destroy an element collected here; it
    // then reads as null and gets no entity.
    std::vector<Engine::Scene::Ref<Modules::ViewHub::ViewElement>> elements;
    for (Engine::Scene::GameObject* root : roots)
        for (Modules::ViewHub::ViewElement* element :
             root->GetComponentsInChildren<Modules::ViewHub::ViewElement>())
            elements.emplace_back(element);
    for (const auto& element : elements) {
        Modules::ViewHub::ViewElement* live = element.Get();
        if (live == nullptr) continue;
        const Engine::Ecs::Entity entity = _world->NewEntity();
        live->Spawn(entity, *_world);
        // The clearing step finds entities by this tag; without it this one would stay when the
        // next level comes.
        entity.Get<LevelEntityTag>();
    }
}

} // namespace Modules::LevelSpawner
