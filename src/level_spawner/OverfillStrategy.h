#pragma once

#include "engine/scene/Reflection.h"

namespace Modules::LevelSpawner {

// What a level collection hands out once the level number passes the end of its list. The values
// are stored in assets.
enum class OverfillStrategy : int {
    Loop = 0,       // start again from the top
    PureRandom = 1, // a fresh random entry on every request
    Shuffled = 2,   // shuffled cycles remembered across restarts (RandomIDShuffle)
};

inline void Describe(Engine::Scene::EnumDesc<OverfillStrategy>& d) {
    d.Value("Loop", OverfillStrategy::Loop)
        .Value("PureRandom", OverfillStrategy::PureRandom)
        .Value("Shuffled", OverfillStrategy::Shuffled);
}

} // namespace Modules::LevelSpawner
