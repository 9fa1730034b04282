#include "engine/audio/AudioTypes.h"

#include "engine/audio/Sound.h"

namespace Engine::Audio {

void RegisterAudioTypes(Scene::ConfigAssetTypes& configs) {
    configs.Register<Sound>("Sound");
}

} // namespace Engine::Audio
