/*
 * Declares the single call that registers the camera module's types in both registries.
 */
#pragma once

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/TypeRegistry.h"

namespace Modules::CameraUtils {

void RegisterCameraUtilsTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs);

} // namespace Modules::CameraUtils
