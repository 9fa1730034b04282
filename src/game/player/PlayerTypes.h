#pragma once

namespace Engine::Scene {
class TypeRegistry;
}

namespace Modules::Quorvel::Player {

// Document names: PlayerViewComponent.
void RegisterPlayerTypes(Engine::Scene::TypeRegistry& types);

} // namespace Modules::Quorvel::Player
