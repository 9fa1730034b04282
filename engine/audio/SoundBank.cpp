/*
 * Feeds the entries of a bank to the audio service one by one, then names the tune to play as
 * music.
 */
#include "engine/audio/SoundBank.h"

#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"

namespace Engine::Audio {

int LoadSoundBank(AudioService& audio, const SoundBank& bank) {
    const std::string file = bank.AssetPath().empty() ? std::string("the sound bank") : bank.AssetPath();
    int loaded = 0;
    for (std::size_t i = 0; i < bank.Sounds.size(); ++i) {
        const SoundEntry& entry = bank.Sounds[i];
        const std::string at = file + ": /Sounds/" + std::to_string(i);
        if (entry.Name.empty()) {
            Core::Log::Error("Audio: " + at + "/Name: a sound needs a name");
            continue;
        }
        const Sound* sound = entry.Sound.Get();
        if (sound == nullptr) {
            Core::Log::Error("Audio: " + at + "/Sound: no sound document for \"" + entry.Name + "\"");
            continue;
        }
        if (audio.Load(entry.Name, *sound)) ++loaded;
    }
    // Runs after the loop so that the bank's own sounds are already loaded when the name is looked
    // up. A missing name is only logged: SetMusic still receives it, as it does an empty one.
    if (!bank.Music.empty() && !audio.Has(bank.Music)) {
        Core::Log::Error("Audio: " + file + ": /Music: no sound named \"" + bank.Music + "\" in the bank");
    }
    audio.SetMusic(bank.Music);
    return loaded;
}

} // namespace Engine::Audio
