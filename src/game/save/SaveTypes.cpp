/*
 * Makes the NewGameButton component known to a scene type registry under that text name.
 */
#include "src/game/save/SaveTypes.h"

#include "src/game/save/NewGameButton.h"

namespace Modules::Quorvel::Save {

void RegisterSaveTypes(Engine::Scene::TypeRegistry& components) {
    components.Register<NewGameButton>("NewGameButton");
}

} // namespace Modules::Quorvel::Save
