/*
 * Moves the process-wide level number between memory and the preference store; Load overwrites the
 * number in memory, so an unsaved change is lost.
 */
#include "src/player_level/ProgressionInfo.h"

#include <string>

#include "engine/core/Log.h"
#include "src/player_level/PlayerLevelLog.h"

namespace Modules::PlayerLevel {

void ProgressionInfo::Load(const Engine::Prefs::IPrefs& prefs) {
    CurrentLevel = prefs.GetInt(CURRENT_LEVEL_SAVE_KEY, 0);
}

bool ProgressionInfo::Save(Engine::Prefs::IPrefs& prefs) {
    prefs.SetInt(CURRENT_LEVEL_SAVE_KEY, CurrentLevel);
    // SetInt comes first because the flush writes what the store already holds.
    if (prefs.Flush()) return true;
    Engine::Core::Log::Error(
        std::string(LogTag) + "level " + std::to_string(CurrentLevel) +
        " could not be written to disk; it is kept in memory and written with the next flush");
    return false;
}

} // namespace Modules::PlayerLevel
