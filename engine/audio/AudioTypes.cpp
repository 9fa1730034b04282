/*
 * Ties the audio config classes to the type names by which the config registry knows them.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/Sound.h"
#include "engine/audio/SoundBank.h"

namespace Engine::Audio {

void RegisterAudioTypes(Scene::ConfigAssetTypes& configs) {
    configs.Register<Sound>("Sound");
    configs.Register<SoundBank>("SoundBank");
}

} // namespace Engine::Audio
