#pragma once
// What the level spawners, their cleanup and the rest of the game say to each other about levels.

#include <string>

#include "engine/scene/Assets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace Modules::LevelSpawner {

// Request: spawn the level with this zero-based number. Seen by the spawner exactly once; the
// spawner group removes it right after the spawner.
struct SpawnLevelSignal {
    int LevelID = 0;
};

// A requested level has finished spawning. Lives from the spawner's run until the spawner group
// runs again, so every other per-frame system sees it in exactly one of its runs.
struct LevelSpawnedSignal {};

// The entity belongs to the level now on screen: its root and everything spawned from it (the
// game tags what it spawns for the level too: garbage pieces, bots).
struct LevelEntityTag {};

// The entity belongs to a previous level and goes once the next level has spawned.
struct CleanEntityTag {};

// The asset request on this entity has been cloned into the scene.
struct AssetSpawnedTag {};

// One level-asset request.
struct AddressableLevelAsset {
    Engine::Scene::AssetHandle<Engine::Scene::GameObject> Handle;
    float StartTime = 0.0f; // game-clock seconds of the request
    std::string TargetAddres;
};

// One additive level-scene swap, advanced one phase per frame.
struct AdditiveSceneLoadOperation {
    std::string TargetSceneName;
    float StartTime = 0.0f;           // game-clock seconds of the request
    bool IsPrevSceneUnloaded = false; // the previous level scene is gone and the load started
    Engine::Scene::AsyncOperation CurrentOp;
    bool EntitiesCleared = false; // the level entities are gone and the next step started
};

} // namespace Modules::LevelSpawner
