/*
 * Registers the input module's systems provider and press listener under the names by which scene
 * documents refer to them.
 */
#include "src/user_input/UserInputTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "src/user_input/UPointerListener.h"
#include "src/user_input/UserInputSystems.h"

namespace Modules::UserInput {

void RegisterUserInputTypes(Engine::Scene::TypeRegistry& types) {
    types.Register<UserInputSystems>("UserInputSystems");
    types.Register<UPointerListener>("UPointerListener");
}

} // namespace Modules::UserInput
