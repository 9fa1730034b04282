#pragma once

#include <string_view>

#include "engine/prefs/IPrefs.h"

namespace Modules::PlayerLevel {

// The player's current level number, in memory for the whole process and in the preference store.
class ProgressionInfo {
public:
    static constexpr std::string_view CURRENT_LEVEL_SAVE_KEY = "zd_current_level";

    // Zero-based; 0 until Load runs.
    static inline int CurrentLevel = 0;

    ProgressionInfo() = delete;

    // CurrentLevel = the stored value, or 0 when there is none.
    static void Load(const Engine::Prefs::IPrefs& prefs);
    // Stores CurrentLevel and flushes the store. False (and an error logged) when the flush failed:
    // the value is then not durable yet (the store retries with its next flush).
    static bool Save(Engine::Prefs::IPrefs& prefs);
};

} // namespace Modules::PlayerLevel
