#pragma once

#include "engine/scene/ConfigAsset.h"

namespace Engine::Audio {

// Registers the "Sound" document type.
void RegisterAudioTypes(Scene::ConfigAssetTypes& configs);

} // namespace Engine::Audio
