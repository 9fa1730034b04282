/*
 * Registers the effect types under their document names, which are separate from the C++
 * identifiers and must keep matching the scene documents that use them.
 */
#include "src/utils/EffectsTypes.h"

#include "src/utils/AnimTween.h"
#include "src/utils/DestroyInTime.h"
#include "src/utils/TapAnimTrigger.h"
#include "src/utils/TapFX.h"

namespace Modules::Utils {

void RegisterEffectsTypes(Engine::Scene::TypeRegistry& types) {
    types.Register<DestroyInTime>("DestroyInTime");
    types.Register<AnimTween>("AnimTween");
    types.Register<TapFX>("TapFX");
    types.Register<TapAnimTrigger>("TapAnimTrigger");
}

} // namespace Modules::Utils
