#pragma once

#include "engine/scene/Reflection.h"

namespace Modules::LevelSpawner {

// Which scene is the active one while levels are loaded as additive scenes. The values are stored in
// assets.
enum class SceneSwitchMode : int {
    KeepMainSceneAsActive = 0,  // the play scene stays active throughout
    SetLevelSceneAsActive = 1, // each loaded level scene becomes active; the play scene is active
                                // again while a level is being replaced
};

inline void Describe(Engine::Scene::EnumDesc<SceneSwitchMode>& d) {
    d.Value("KeepMainSceneAsActive", SceneSwitchMode::KeepMainSceneAsActive)
        .Value("SetLevelSceneAsActive", SceneSwitchMode::SetLevelSceneAsActive);
}

} // namespace Modules::LevelSpawner
