#pragma once

#include "engine/prefs/IPrefs.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace Engine::Scene {
class ConfigAssetTypes;
class Runtime;
class TypeRegistry;
} // namespace Engine::Scene

namespace Modules::PlayerLevel {

// What the loader does with itself once the level number is loaded.
enum class AfterLoadAction : int {
    RemoveComponent = 0,   // destroys only the loader
    RemoveSceneObject = 1, // destroys the loader's whole object
    DoNothing = 2,
};
inline void Describe(Engine::Scene::EnumDesc<AfterLoadAction>& d) {
    d.Value("RemoveComponent", AfterLoadAction::RemoveComponent)
        .Value("RemoveSceneObject", AfterLoadAction::RemoveSceneObject)
        .Value("DoNothing", AfterLoadAction::DoNothing);
}

// Loads ProgressionInfo when its object wakes, then applies _afterLoad. The store is the
// runtime's IPrefs service, else an IPrefs bound in the application container; with neither the
// level number is set to 0 with an error.
class ProgressionInfoSaveDataLoader : public Engine::Scene::Behaviour {
public:
    ProgressionInfoSaveDataLoader() = default;
    ProgressionInfoSaveDataLoader(const ProgressionInfoSaveDataLoader& other)
        : Behaviour(other), _afterLoad(other._afterLoad) {}

    AfterLoadAction AfterLoad() const { return _afterLoad; }
    void SetAfterLoad(AfterLoadAction action) { _afterLoad = action; }

    static void Describe(Engine::Scene::TypeDesc<ProgressionInfoSaveDataLoader>& d) {
        d.Field("_afterLoad", &ProgressionInfoSaveDataLoader::_afterLoad);
    }

protected:
    void Awake() override;

private:
    AfterLoadAction _afterLoad = AfterLoadAction::RemoveComponent;
};

// The preference store as scene code reaches it: the runtime's IPrefs service, else an IPrefs bound
// in the application container; null when neither has one.
Engine::Prefs::IPrefs* FindPrefs(Engine::Scene::Runtime& runtime);

// Component ProgressionInfoSaveDataLoader (the module has no config assets).
void RegisterPlayerLevelTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs);

} // namespace Modules::PlayerLevel
