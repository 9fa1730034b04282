#pragma once
// Level number -> level address for levels loaded as assets. Numbers inside the list give its
// entries in order; past the end the overfill strategy decides. Configuration asset.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/IPrefs.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/Reflection.h"
#include "src/level_spawner/OverfillStrategy.h"
#include "src/level_spawner/RandomIDShuffle.h"

namespace Modules::LevelSpawner {

class LevelsCollection : public Engine::Scene::ConfigAsset {
public:
    // Save key of this collection's shuffle (the additive-scene list uses "levels_collection_s").
    static constexpr std::string_view SaveKey = "levels_collection_a";

    LevelsCollection() = default;
    LevelsCollection(OverfillStrategy overfillStrategy, int shuffleStartId, std::vector<std::string> levels)
        : Levels(std::move(levels)), _overfillStrategy(overfillStrategy), _shuffleStartId(shuffleStartId) {}

    // Call before Get; builds the shuffle from the stored keys in `prefs` (which must outlive this
    // collection's use). A shuffle start not below the list length becomes 0. Calling it again
    // builds a new shuffle from what is stored then.
    void Init(Engine::Prefs::IPrefs& prefs);

    // Address for level number `id` (>= 0) by the overfill strategy. An empty list logs an error and
    // gives an empty address; a negative number logs an error and is taken as 0.
    [[nodiscard]] std::string Get(int id);
    // Inside the list its entry, past it a fresh random entry on every call.
    [[nodiscard]] std::string GetWithRandomOverFill(int id);
    // Inside the list its entry; past it the entries from the shuffle start on, in shuffled cycles
    // whose first begins at id == length. Past the end before Init it logs an error and loops.
    [[nodiscard]] std::string GetWithShuffle(int id);
    [[nodiscard]] std::string GetRandom() const;

    [[nodiscard]] OverfillStrategy GetOverfillStrategy() const { return _overfillStrategy; }
    void SetOverfillStrategy(OverfillStrategy strategy) { _overfillStrategy = strategy; }
    [[nodiscard]] int ShuffleStartId() const { return _shuffleStartId; }
    void SetShuffleStartId(int id) { _shuffleStartId = id; }

    // Level addresses in play order (at least one).
    std::vector<std::string> Levels;
    // Built by Init; not stored in the asset.
    std::optional<RandomIDShuffle> randomIDShuffle;

    static void Describe(Engine::Scene::TypeDesc<LevelsCollection>& d) {
        d.Field("_overfillStrategy", &LevelsCollection::_overfillStrategy)
            .Field("_shuffleStartId", &LevelsCollection::_shuffleStartId)
            .Field("Levels", &LevelsCollection::Levels);
    }

private:
    OverfillStrategy _overfillStrategy = OverfillStrategy::Loop;
    int _shuffleStartId = 0;
};

} // namespace Modules::LevelSpawner
