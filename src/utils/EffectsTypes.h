#pragma once

#include "engine/scene/TypeRegistry.h"

namespace Modules::Utils {

// Document names of the small scene behaviours: DestroyInTime, AnimTween, TapFX, TapAnimTrigger.
void RegisterEffectsTypes(Engine::Scene::TypeRegistry& types);

} // namespace Modules::Utils
