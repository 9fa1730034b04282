#include "src/vibro_service/VibroSettings.h"

namespace Modules::VibroService {

VibroSettings::VibroSettings(Engine::Prefs::IPrefs& prefs) : _prefs(prefs) {
    Load();
}

void VibroSettings::Load() {
    _vibroEnbaled = _prefs.GetInt(PrefsKey, 1) == 1;
    _enabled = _vibroEnbaled;
}

void VibroSettings::SetVibro(bool enabled) {
    _vibroEnbaled = enabled;
    _enabled = enabled;
    Save();
}

void VibroSettings::Save() {
    _prefs.SetInt(PrefsKey, _vibroEnbaled ? 1 : 0);
    // A store that cannot commit warns on its own; the switch still holds for this session.
    _prefs.Flush();
}

} // namespace Modules::VibroService
