/*
 * Declares the one call that registers this module's behaviours and configuration asset.
 */
#pragma once

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/TypeRegistry.h"

namespace Modules::SoundService {

void RegisterSoundServiceTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs);

} // namespace Modules::SoundService
