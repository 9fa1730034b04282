#pragma once

#include "engine/scene/TypeRegistry.h"

namespace Modules::Quorvel::Save {

// Registers the saved round's scene types: "NewGameButton".
void RegisterSaveTypes(Engine::Scene::TypeRegistry& components);

} // namespace Modules::Quorvel::Save
