/*
 * Ties the level view and the "Next" button to the type names by which the registry knows them.
 */
#include "src/game/levels/LevelsTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "src/game/levels/LevelInfoView.h"
#include "src/game/levels/NextLevelButton.h"

namespace Modules::Quorvel::Levels {

void RegisterLevelsTypes(Engine::Scene::TypeRegistry& types) {
    types.Register<LevelInfoView>("LevelInfoView");
    types.Register<NextLevelButton>("NextLevelButton");
}

} // namespace Modules::Quorvel::Levels
