#include "src/sound_service/SoundSettings.h"

#include "engine/audio/AudioService.h"

namespace Modules::SoundService {

SoundSettings::SoundSettings(Engine::Prefs::IPrefs& prefs, Engine::Audio::AudioService* audio)
    : _prefs(prefs), _audio(audio) {
    Load();
}

void SoundSettings::Load() {
    _sound = _prefs.GetInt(SoundKey, 1) == 1;
    _music = _prefs.GetInt(MusicKey, 1) == 1;
    Apply();
}

void SoundSettings::SetSound(bool enabled) {
    _sound = enabled;
    Save(SoundKey, enabled);
    Apply();
}

void SoundSettings::SetMusic(bool enabled) {
    _music = enabled;
    Save(MusicKey, enabled);
    Apply();
}

void SoundSettings::Apply() {
    if (_audio == nullptr) return;
    _audio->SetSoundEnabled(_sound);
    _audio->SetMusicEnabled(_music);
}

void SoundSettings::Save(std::string_view key, bool value) {
    _prefs.SetInt(key, value ? 1 : 0);
    // A store that cannot commit warns on its own; the switch still holds for this session.
    _prefs.Flush();
}

} // namespace Modules::SoundService
