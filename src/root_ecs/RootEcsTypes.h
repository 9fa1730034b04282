#pragma once

#include "engine/scene/TypeRegistry.h"

namespace Modules::RootEcs {

// Document names: EcsStartup.
void RegisterRootEcsTypes(Engine::Scene::TypeRegistry& types);

} // namespace Modules::RootEcs
