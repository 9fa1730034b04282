/*
 * Makes the tile view known to a scene type registry under the name "TileView".
 */
#include "src/game/tiles/TilesTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "src/game/tiles/TileView.h"

namespace Modules::Quorvel::Tiles {

void RegisterTilesTypes(Engine::Scene::TypeRegistry& types) {
    types.Register<TileView>("TileView");
}

} // namespace Modules::Quorvel::Tiles
