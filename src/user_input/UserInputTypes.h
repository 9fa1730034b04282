#pragma once

namespace Engine::Scene {
class TypeRegistry;
}

namespace Modules::UserInput {

// Document names: UserInputSystems, UPointerListener.
void RegisterUserInputTypes(Engine::Scene::TypeRegistry& types);

} // namespace Modules::UserInput
