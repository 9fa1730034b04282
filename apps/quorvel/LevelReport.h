#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ecs/World.h"
#include "engine/scene/Runtime.h"

namespace Quorvel::App {

// The level being played and what level swaps left behind, read at the end of a run.
struct LevelReport {
    int Number = 1; // as the player sees it: the saved (zero-based) level + 1
    int Saved = 0;  // ProgressionInfo's current level
    bool Complete = false;
    int Spawns = 0; // levels spawned since start, restarts included
    int Completions = 0;
    double SpawnedAt = 0.0;                      // game seconds
    double CompletedAt = 0.0;                    // game seconds; 0 while not complete
    std::vector<std::pair<int, double>> History; // every completion: (number as shown, seconds it took)
    // What the world and the scene hold of levels now: after swaps, only the current level.
    std::int64_t LevelEntities = 0; // LevelEntityTag
    std::int64_t StaleEntities = 0; // CleanEntityTag: a previous level's, still waiting
    std::int64_t AssetRequests = 0; // level-asset requests (one per level on screen or loading)
    std::int64_t SceneObjects = 0;  // every scene object of the runtime
    std::int64_t Cleanups = 0;      // frames in which a previous level was removed
    std::int64_t EntitiesRemoved = 0;
    std::int64_t HandlesReleased = 0;
};

// Absent without the game's level systems.
std::optional<LevelReport> ReadLevel(const Engine::Scene::Runtime& runtime, Engine::Ecs::World& world);

// {"number", "saved", "complete", "spawns", "completions", "spawnedAt", "completedAt", "levelEntities",
// "staleEntities",
//  "assetRequests", "sceneObjects", "cleanups", "entitiesRemoved", "handlesReleased",
//  "history": [{"number", "seconds"}]}, or null.
std::string LevelJson(const std::optional<LevelReport>& report);

} // namespace Quorvel::App
