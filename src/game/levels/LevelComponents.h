#pragma once

#include <vector>

#include "engine/core/Vector3.h"

namespace Modules::Quorvel::Levels {

// On the entity of a level's root (given by its LevelInfoView): what the level promises.
struct LevelInfo {
    int Reward = 0;                    // paid into the round-reward wallet when it is completed
    Engine::Core::Vector3 PlayerStart; // where the player stands when the level begins
};

// The level being played, as the run report and the screens read it. Kept by the game's level
// systems; a runtime service while their group lives.
struct LevelStatus {
    int Number = 0;        // zero-based, ProgressionInfo's current level when it spawned
    bool Spawned = false;  // a level is on screen
    bool Complete = false; // no tile of it is for sale or locked any more
    int Reward = 0;
    int LevelsSpawned = 0;    // level spawns since start (restarts included)
    int LevelsCompleted = 0;  // completions since start
    float SpawnedAt = 0.0f;   // game seconds when the level spawned
    float CompletedAt = 0.0f; // game seconds when it was completed (0 while it is not)
    // Every completion since start: the level number and the game seconds it took from its spawn.
    struct Completion {
        int Number = 0;
        float Seconds = 0.0f;
    };
    std::vector<Completion> Completions;
};

} // namespace Modules::Quorvel::Levels
