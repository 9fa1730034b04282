/*
 * Declares the tile types' registration; the registry is passed by reference, so a forward
 * declaration suffices.
 */
#pragma once

namespace Engine::Scene {
class TypeRegistry;
}

namespace Modules::Quorvel::Tiles {

// TileView.
void RegisterTilesTypes(Engine::Scene::TypeRegistry& types);

} // namespace Modules::Quorvel::Tiles
