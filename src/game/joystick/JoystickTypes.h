#pragma once

namespace Engine::Scene {
class ConfigAssetTypes;
class TypeRegistry;
} // namespace Engine::Scene

namespace Modules::Quorvel::Joystick {

// Document names: the component JoystickPanel and the config asset JoystickConfig.
void RegisterJoystickTypes(Engine::Scene::TypeRegistry& types, Engine::Scene::ConfigAssetTypes& configs);

} // namespace Modules::Quorvel::Joystick
