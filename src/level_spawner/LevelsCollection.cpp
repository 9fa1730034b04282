#include "src/level_spawner/LevelsCollection.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace Modules::LevelSpawner {
namespace {

constexpr std::string_view Tag = "<color=darkblue>LevelSpawner:</color> ";

void Error(const std::string& text) { Engine::Core::Log::Error(std::string(Tag) + text); }

} // namespace

void LevelsCollection::Init(Engine::Prefs::IPrefs& prefs) {
    const int count = static_cast<int>(Levels.size());
    if (count - _shuffleStartId <= 0 || _shuffleStartId < 0) {
        _shuffleStartId = 0;
    }
    if (count == 0) {
        Error("LevelsCollection has no levels");
    }
    randomIDShuffle.emplace(prefs, std::string(SaveKey), count - _shuffleStartId);
}

bool LevelsCollection::CheckRequest(int& id) const {
    if (Levels.empty()) {
        Error("LevelsCollection has no levels; level " + std::to_string(id) + " has no address");
        return false;
    }
    if (id < 0) {
        Error("LevelsCollection asked for negative level " + std::to_string(id) + "; level 0 used");
        id = 0;
    }
    return true;
}

std::string LevelsCollection::Looped(int id) const { return Levels[static_cast<std::size_t>(id) % Levels.size()]; }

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
    if (!CheckRequest(id)) {
        return {};
    }
    return Looped(id);
}

std::string LevelsCollection::GetWithRandomOverFill(int id) {
    if (!CheckRequest(id)) {
        return {};
    }
    if (static_cast<std::size_t>(id) < Levels.size()) {
        return Levels[static_cast<std::size_t>(id)];
    }
    return GetRandom();
}

std::string LevelsCollection::GetWithShuffle(int id) {
    if (!CheckRequest(id)) {
        return {};
    }
    const int count = static_cast<int>(Levels.size());
    if (id < count) {
        return Levels[static_cast<std::size_t>(id)];
    }
    if (!randomIDShuffle) {
        Error("LevelsCollection.Get before Init; level " + std::to_string(id) + " looped instead of shuffled");
        return Looped(id);
    }
    // Cycle positions start at n = count - start, so the first cycle begins exactly at id == count.
    const int position = randomIDShuffle->Get(id - _shuffleStartId);
    return Levels[static_cast<std::size_t>((position + _shuffleStartId) % count)];
}

std::string LevelsCollection::GetRandom() const {
    if (Levels.empty()) {
        Error("LevelsCollection has no levels to draw from");
        return {};
    }
    return Levels[static_cast<std::size_t>(Engine::Core::Random::Range(0, static_cast<int>(Levels.size())))];
}

} // namespace Modules::LevelSpawner
