#pragma once
// SoundBank: the game's sounds by name, one config asset ("type": "SoundBank") listing Sound
// documents, and the music loop to play.
//
//   {"type": "SoundBank", "Music": "music",
//    "Sounds": [{"Name": "coin", "Sound": "sounds/coin.json"}, ...]}

#include <string>
#include <vector>

#include "engine/audio/Sound.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/Reflection.h"

namespace Engine::Audio {

class AudioService;

struct SoundEntry {
    std::string Name;
    Scene::AssetRef<Audio::Sound> Sound;

    static void Describe(Scene::TypeDesc<SoundEntry>& d) {
        d.Field("Name", &SoundEntry::Name).Field("Sound", &SoundEntry::Sound);
    }
};

class SoundBank : public Scene::ConfigAsset {
public:
    std::vector<SoundEntry> Sounds;
    std::string Music; // the name of the looping tune, or empty

    static void Describe(Scene::TypeDesc<SoundBank>& d) {
        d.Field("Sounds", &SoundBank::Sounds).Field("Music", &SoundBank::Music);
    }
};

// Synthesises every sound of the bank into `audio` and sets its music. An entry without a sound,
// without a name, or whose sound is refused is logged with the bank's file and skipped; the others
// load. Returns how many loaded.
int LoadSoundBank(AudioService& audio, const SoundBank& bank);

} // namespace Engine::Audio
