/*
 * Registers the player's view component under the name by which scene documents refer to it.
 */
#include "src/game/player/PlayerTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "src/game/player/PlayerViewComponent.h"

namespace Modules::Quorvel::Player {

void RegisterPlayerTypes(Engine::Scene::TypeRegistry& types) {
    types.Register<PlayerViewComponent>("PlayerViewComponent");
}

} // namespace Modules::Quorvel::Player
