/*
 * Resolves a level number to an entry: numbers inside the list index it directly, larger ones go
 * through a shuffle whose state is kept in the preference store. Init runs first, since it may
 * rewrite the caller's start index and builds the shuffle that Get consults; both belong to the
 * caller and are handed back in on each lookup.
 */
#include "src/level_spawner/ShuffledList.h"

#include "engine/core/Log.h"

namespace Modules::LevelSpawner::ShuffledList {
namespace {

void Error(std::string_view owner, const std::string& text) {
    Engine::Core::Log::Error("<color=darkblue>LevelSpawner:</color> " + std::string(owner) + text);
}

} // namespace

void Init(Engine::Prefs::IPrefs& prefs, std::string_view saveKey, std::string_view owner,
          const std::vector<std::string>& entries, int& shuffleStartId, std::optional<RandomIDShuffle>& shuffle) {
    const int count = static_cast<int>(entries.size());
    // Sign first: count - INT_MIN does not fit an int.
    if (shuffleStartId < 0 || shuffleStartId >= count) {
        shuffleStartId = 0;
    }
    if (count == 0) {
        Error(owner, " has no levels");
    }
    shuffle.emplace(prefs, std::string(saveKey), count - shuffleStartId);
}

bool CheckRequest(std::string_view owner, const std::vector<std::string>& entries, int& id) {
    if (entries.empty()) {
        Error(owner, " has no levels; level " + std::to_string(id) + " has no entry");
        return false;
    }
    // The correction is written through the reference and the call still succeeds, so Get with id
    // -3 goes on to return entry 0.
    if (id < 0) {
        Error(owner, " asked for negative level " + std::to_string(id) + "; level 0 used");
        id = 0;
    }
    return true;
}

std::string Get(std::string_view owner, const std::vector<std::string>& entries, int shuffleStartId,
                std::optional<RandomIDShuffle>& shuffle, int id) {
    if (!CheckRequest(owner, entries, id)) {
        return {};
    }
    const int count = static_cast<int>(entries.size());
    if (id < count) {
        return entries[static_cast<std::size_t>(id)];
    }
    // The fallback ignores the shuffle start: with 5 entries, id 7 gives entry 2.
    if (!shuffle) {
        Error(owner, ".Get before Init; level " + std::to_string(id) + " looped instead of shuffled");
        return Looped(entries, id);
    }
    // Cycle positions start at n = count - start, so the first cycle begins exactly at id == count.
    const int position = shuffle->Get(id - shuffleStartId);
    // With 5 entries and start 2 the shuffle covers 3: id 5 asks for position 3, slot 0 of a
    // cycle, and a drawn 1 becomes entry 3.
    return entries[static_cast<std::size_t>((position + shuffleStartId) % count)];
}

} // namespace Modules::LevelSpawner::ShuffledList
