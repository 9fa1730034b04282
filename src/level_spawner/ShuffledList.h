#pragma once
// The lookup both level lists share: level number -> entry, with shuffled cycles past the end.
// `owner` names the list in error lines ("LevelsCollection").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/IPrefs.h"
#include "src/level_spawner/RandomIDShuffle.h"

namespace Modules::LevelSpawner::ShuffledList {

// Resets a shuffle start that is negative or not below the list length to 0, then builds the shuffle
// over the entries from the start on, stored under `saveKey`. An empty list logs an error.
void Init(Engine::Prefs::IPrefs& prefs, std::string_view saveKey, std::string_view owner,
          const std::vector<std::string>& entries, int& shuffleStartId, std::optional<RandomIDShuffle>& shuffle);

// False (after logging) when the list is empty or `id` had to be corrected (a negative one becomes 0).
bool CheckRequest(std::string_view owner, const std::vector<std::string>& entries, int& id);

// Inside the list its entry; past it the entries from the shuffle start on, in shuffled cycles whose
// first begins at id == length. Past the end before Init it logs an error and loops.
std::string Get(std::string_view owner, const std::vector<std::string>& entries, int shuffleStartId,
                std::optional<RandomIDShuffle>& shuffle, int id);

// Entry `id` of a list that starts again from the top; the list must not be empty and id >= 0.
inline const std::string& Looped(const std::vector<std::string>& entries, int id) {
    return entries[static_cast<std::size_t>(id) % entries.size()];
}

} // namespace Modules::LevelSpawner::ShuffledList
