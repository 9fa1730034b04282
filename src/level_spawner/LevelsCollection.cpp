/*
 * Maps a level number to an address, with the overfill strategy deciding what happens past the end
 * of the list. The shuffled strategy needs Init first, as that fills the shuffle GetWithShuffle
 * reads; the other two work without it.
 */
#include "src/level_spawner/LevelsCollection.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/level_spawner/ShuffledList.h"

namespace Modules::LevelSpawner {
namespace {

constexpr std::string_view Owner = "LevelsCollection";

} // namespace

void LevelsCollection::Init(Engine::Prefs::IPrefs& prefs) {
    ShuffledList::Init(prefs, SaveKey, Owner, Levels, _shuffleStartId, randomIDShuffle);
}

std::string LevelsCollection::Get(int id) {
    switch (_overfillStrategy) {
    case OverfillStrategy::PureRandom:
        return GetWithRandomOverFill(id);
    case OverfillStrategy::Shuffled:
        return GetWithShuffle(id);
    case OverfillStrategy::Loop:
        break;
    }
    // Loop, and any value an asset might hold outside the enumeration.
    if (!ShuffledList::CheckRequest(Owner, Levels, id)) {
        return {};
    }
    return ShuffledList::Looped(Levels, id);
}

std::string LevelsCollection::GetWithRandomOverFill(int id) {
    if (!ShuffledList::CheckRequest(Owner, Levels, id)) {
        return {};
    }
    // With 5 levels, ids 0 to 4 give their own entries and 5 onwards a random one.
    if (static_cast<std::size_t>(id) < Levels.size()) {
        return Levels[static_cast<std::size_t>(id)];
    }
    return GetRandom();
}

std::string LevelsCollection::GetWithShuffle(int id) {
    return ShuffledList::Get(Owner, Levels, _shuffleStartId, randomIDShuffle, id);
}

std::string LevelsCollection::GetRandom() const {
    if (Levels.empty()) {
        Engine::Core::Log::Error("<color=darkblue>LevelSpawner:</color> LevelsCollection has no levels to draw from");
        return {};
    }
    // The upper bound is exclusive: 3 levels give indices 0 to 2, and the same one can come twice
    // running.
    return Levels[static_cast<std::size_t>(Engine::Core::Random::Range(0, static_cast<int>(Levels.size())))];
}

} // namespace Modules::LevelSpawner
