#pragma once

#include <string_view>

#include "engine/prefs/IPrefs.h"

namespace Engine::Audio {
class AudioService;
}

namespace Modules::SoundService {

// The sound and music switches, persisted under "sound_enabled" and "music_enabled" (1 on, anything
// else off; absent means on: the music loop is quiet by design). Every change is saved and flushed
// at once, like the vibration switch, and applied to the audio service it was given. Main thread.
class SoundSettings {
public:
    static constexpr std::string_view SoundKey = "sound_enabled";
    static constexpr std::string_view MusicKey = "music_enabled";

    // Loads at once and applies to `audio` (may be null: a game without sound keeps the switches).
    // `prefs` and `audio` must outlive this object.
    SoundSettings(Engine::Prefs::IPrefs& prefs, Engine::Audio::AudioService* audio);

    bool SoundEnabled() const { return _sound; }
    bool MusicEnabled() const { return _music; }
    void SetSound(bool enabled);
    void SetMusic(bool enabled);

    // Reads the stored switches and applies them; nothing is written.
    void Load();

private:
    void Apply();
    void Save(std::string_view key, bool value);

    Engine::Prefs::IPrefs& _prefs;
    Engine::Audio::AudioService* _audio;
    bool _sound = true;
    bool _music = true;
};

} // namespace Modules::SoundService
