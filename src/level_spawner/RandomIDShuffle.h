#pragma once
// A cyclic shuffled order of 0 ... amount-1 whose last handed-out position survives restarts.
//
// Get(k) hands out IDS[k mod n]; a position at a cycle start (k mod n == 0) other than the one asked
// last draws a new order, and a new order never starts with the entry that ended the previous one
// (n >= 2). Every Get stores the position and its entry in the preference store and flushes; a new
// shuffle on the same keys draws a fresh order but puts the stored entry back at the stored
// position, so asking again for the position asked last returns the same entry.
//
// Draws come from Engine::Core::Random. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/IPrefs.h"

namespace Modules::LevelSpawner {

class RandomIDShuffle {
public:
    // Key prefixes; the save key follows directly ("M_ZD_SHUFFLE_last_id_value_levels_collection_a").
    static constexpr std::string_view LAST_ID_VALUE_SAVE_KEY = "M_ZD_SHUFFLE_last_id_value_";
    static constexpr std::string_view LAST_VALUE_SAVE_KEY = "M_ZD_SHUFFLE_last_value_";

    // `prefs` must outlive the shuffle. Loads when both keys exist, else shuffles. An amount below 1
    // logs an error and is taken as 1.
    RandomIDShuffle(Engine::Prefs::IPrefs& prefs, std::string saveKey, int amount);

    // Entry for cycle position `id` (>= 0; a negative one logs an error and is taken as 0).
    int Get(int id);
    // A new order: IDS[k] swapped with IDS[j], j uniform in [0, n) for k = 0 ... n-1 in order; then
    // if the new first entry is the previous last one, the first and last swap.
    void Shuffle();
    // A fresh order with the stored entry moved to the stored position, which becomes Current. A
    // stored entry outside 0 ... n-1 or a negative stored position keeps the fresh order and Current.
    void Load();
    // Stores Current and IDS[Current mod n], then flushes.
    void Save();
    [[nodiscard]] bool HasSave() const;

    [[nodiscard]] int Count() const { return static_cast<int>(IDS.size()); }
    [[nodiscard]] const std::string& SaveKey() const { return _saveKey; }
    [[nodiscard]] std::string LastIdKey() const;
    [[nodiscard]] std::string LastValueKey() const;

    // The last position requested through Get; 0 at construction unless Load restored one.
    int Current = 0;
    // A permutation of 0 ... n-1.
    std::vector<int> IDS;

private:
    int Slot(int position) const { return position % Count(); }

    Engine::Prefs::IPrefs* _prefs;
    std::string _saveKey;
};

} // namespace Modules::LevelSpawner
