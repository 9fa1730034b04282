/*
 * Restores the saved level number when a scene object wakes, then removes the loader, its whole
 * object or nothing, as configured. A missing store is logged and play goes on from level 0.
 */
#include "src/player_level/ProgressionInfoSaveDataLoader.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistry.h"
#include "src/container/MonoContainer.h"
#include "src/player_level/PlayerLevelLog.h"
#include "src/player_level/ProgressionInfo.h"

namespace Modules::PlayerLevel {

Engine::Prefs::IPrefs* FindPrefs(Engine::Scene::Runtime& runtime) {
    if (auto* prefs = runtime.Services().Get<Engine::Prefs::IPrefs>()) return prefs;
    Engine::Prefs::IPrefs* bound = nullptr;
    // The container fills bound through the reference; with no container it stays null, which
    // callers must check.
    if (auto* container = Modules::Container::AppContainer::Instance()) container->SafeGetComponent(bound);
    return bound;
}

void ProgressionInfoSaveDataLoader::Awake() {
    if (Engine::Prefs::IPrefs* prefs = FindPrefs(GetRuntime())) {
        ProgressionInfo::Load(*prefs);
    } else {
        // The number is static and outlives scenes, so without this reset a value from earlier in
        // the process would remain.
        ProgressionInfo::CurrentLevel = 0;
        Engine::Core::Log::Error(std::string(LogTag) + "no preference store to load the level from (on \"" +
                                     Name() + "\"); playing level 0",
                                 Name());
    }
    // Removal comes last because it can take this loader with it; nothing after the switch touches
    // a member.
    switch (_afterLoad) {
    case AfterLoadAction::RemoveSceneObject:
        GetRuntime().Destroy(GetGameObject());
        break;
    case AfterLoadAction::RemoveComponent:
        GetRuntime().Destroy(*this);
        break;
    case AfterLoadAction::DoNothing:
        break;
    }
}

void RegisterPlayerLevelTypes(Engine::Scene::TypeRegistry& types,
                              Engine::Scene::ConfigAssetTypes& /*configs*/) {
    types.Register<ProgressionInfoSaveDataLoader>("ProgressionInfoSaveDataLoader");
}

} // namespace Modules::PlayerLevel
