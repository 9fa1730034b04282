#pragma once

#include "engine/scene/ConfigAsset.h"

namespace Engine::Audio {

// Registers the "Sound" and "SoundBank" document types.
void RegisterAudioTypes(Scene::ConfigAssetTypes& configs);

} // namespace Engine::Audio
