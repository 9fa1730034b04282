/*
 * Binds the joystick's component and config classes to their names, each in its own registry, so
 * renaming a class need not change its string.
 */
#include "src/game/joystick/JoystickTypes.h"

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/TypeRegistry.h"
#include "src/game/joystick/JoystickConfig.h"
#include "src/game/joystick/JoystickPanel.h"

namespace Modules::Quorvel::Joystick {

void RegisterJoystickTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs) {
    types.Register<JoystickPanel>("JoystickPanel");
    configs.Register<JoystickConfig>("JoystickConfig");
}

} // namespace Modules::Quorvel::Joystick
