/*
 * Hands out list indices in shuffled cycles and remembers the place across restarts. Only the
 * current position and its entry are stored, not the order, so Load draws a new order and puts the
 * stored entry back in its slot. Get saves on each request, which keeps the stored pair in step
 * with Current.
 */
#include "src/level_spawner/RandomIDShuffle.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace Modules::LevelSpawner {
namespace {

constexpr std::string_view Tag = "<color=darkblue>LevelSpawner:</color> ";

std::string Message(std::string_view text) { return std::string(Tag) + std::string(text); }

} // namespace

RandomIDShuffle::RandomIDShuffle(Engine::Prefs::IPrefs& prefs, std::string saveKey, int amount)
    : _prefs(&prefs), _saveKey(std::move(saveKey)) {
    const bool hasSave = HasSave();
    // IDS must hold at least one entry, because Shuffle reads its front and back.
    if (amount < 1) {
        Engine::Core::Log::Error(Message("shuffle \"" + _saveKey + "\" asked for " + std::to_string(amount) +
                                         " entries; 1 used"));
        amount = 1;
    }
    IDS.resize(static_cast<std::size_t>(amount));
    std::iota(IDS.begin(), IDS.end(), 0);
    if (hasSave) {
        Load();
    } else {
        Shuffle();
    }
}

std::string RandomIDShuffle::LastIdKey() const { return std::string(LAST_ID_VALUE_SAVE_KEY) + _saveKey; }

std::string RandomIDShuffle::LastValueKey() const { return std::string(LAST_VALUE_SAVE_KEY) + _saveKey; }

// Half a pair cannot restore a position, so it counts as no save.
bool RandomIDShuffle::HasSave() const { return _prefs->HasKey(LastIdKey()) && _prefs->HasKey(LastValueKey()); }

int RandomIDShuffle::Get(int id) {
    if (id < 0) {
        Engine::Core::Log::Error(Message("shuffle \"" + _saveKey + "\" asked for negative position " +
                                         std::to_string(id) + "; 0 used"));
        id = 0;
    }
    // Asking again for the current position must give the same entry, so only a move to the first
    // slot of a cycle draws a new order.
    if (id != Current && Slot(id) == 0) {
        Shuffle();
    }
    Current = id;
    Save();
    return IDS[static_cast<std::size_t>(Slot(Current))];
}

void RandomIDShuffle::Shuffle() {
    const int count = Count();
    const int last = IDS.back();
    // Every swap partner is drawn from the whole range, not from [k, n): the order of draws is part
    // of what a seed reproduces.
    for (int k = 0; k < count; ++k) {
        const int j = Engine::Core::Random::Range(0, count);
        std::swap(IDS[static_cast<std::size_t>(k)], IDS[static_cast<std::size_t>(j)]);
    }
    // Keeps the old order's last entry from opening the new one: if it was 1 and the draw gives
    // [1, 2, 0], the result is [0, 2, 1]. A single entry just swaps with itself.
    if (IDS.front() == last) {
        std::swap(IDS.front(), IDS.back());
    }
}

void RandomIDShuffle::Load() {
    const int position = _prefs->GetInt(LastIdKey(), 0);
    const int entry = _prefs->GetInt(LastValueKey(), 0);
    Shuffle();
    if (position < 0) {
        Engine::Core::Log::Warning(Message("shuffle \"" + _saveKey + "\" has a negative stored position " +
                                           std::to_string(position) + "; a fresh order is used"));
        return;
    }
    const auto found = std::find(IDS.begin(), IDS.end(), entry);
    if (found == IDS.end()) {
        return; // the list became shorter: the fresh order stands
    }
    // With entry 2 stored for slot 1, a fresh [2, 0, 1] becomes [0, 2, 1].
    std::iter_swap(found, IDS.begin() + Slot(position));
    // Makes a Get for this position count as a repeat, so it does not shuffle the restored entry
    // away.
    Current = position;
}

void RandomIDShuffle::Save() {
    _prefs->SetInt(LastIdKey(), Current);
    _prefs->SetInt(LastValueKey(), IDS[static_cast<std::size_t>(Slot(Current))]);
    _prefs->Flush();
}

} // namespace Modules::LevelSpawner
