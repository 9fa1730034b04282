#pragma once

#include <string_view>

#include "engine/prefs/IPrefs.h"

namespace Modules::VibroService {

// The haptics switch, persisted under "vibro_enabled" (1 on, anything else off; absent means on).
//
// Two copies of the switch: the instance's own, and the process-wide VibroEnabled() that the game's
// haptics read before every pulse. The process-wide one is off until a VibroSettings has loaded;
// every VibroSettings sets it when it loads and when it is switched. Main thread only.
class VibroSettings {
public:
    static constexpr std::string_view PrefsKey = "vibro_enabled";

    // Loads at once. `prefs` must outlive this object.
    explicit VibroSettings(Engine::Prefs::IPrefs& prefs);

    static bool VibroEnabled() { return _enabled; }
    static void SetVibroEnabled(bool enabled) { _enabled = enabled; }

    // This instance's copy of the switch.
    bool Enabled() const { return _vibroEnbaled; }

    // Reads the stored switch into both copies; nothing is written.
    void Load();
    // Sets both copies and saves.
    void SetVibro(bool enabled);
    // Stores 1 or 0 and flushes the store.
    void Save();

private:
    static inline bool _enabled = false;

    Engine::Prefs::IPrefs& _prefs;
    bool _vibroEnbaled = false;
};

} // namespace Modules::VibroService
