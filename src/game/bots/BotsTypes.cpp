/*
 * Makes the bots' view component known to the scene's type registry by name.
 */
#include "src/game/bots/BotsTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "src/game/bots/BotViewComponent.h"

namespace Modules::Quorvel::Bots {

void RegisterBotsTypes(Engine::Scene::TypeRegistry& types) {
    types.Register<BotViewComponent>("BotViewComponent");
}

} // namespace Modules::Quorvel::Bots
