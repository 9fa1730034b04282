/*
 * Makes EcsStartup known to the scene's type registry under its document name.
 */
#include "src/root_ecs/RootEcsTypes.h"

#include "src/root_ecs/EcsStartup.h"

namespace Modules::RootEcs {

void RegisterRootEcsTypes(Engine::Scene::TypeRegistry& types) { types.Register<EcsStartup>("EcsStartup"); }

} // namespace Modules::RootEcs
