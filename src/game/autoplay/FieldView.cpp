#include "src/game/autoplay/FieldView.h"

#include <cmath>
#include <limits>

#include "src/view_hub/SceneView.h"

namespace Modules::Quorvel::Autoplay {

using Engine::Ecs::Inc;
using Modules::ViewHub::SceneView;

const TileSight* FieldView::FindTile(Engine::Ecs::Entity entity) const {
    for (const auto& tile : Tiles)
        if (tile.Entity == entity) return &tile;
    return nullptr;
}

const TileSight* FieldView::BaseTile() const {
    for (const auto& tile : Tiles)
        if (tile.Base && tile.State == General::TileState::Ground && !tile.Locked) return &tile;
    return nullptr;
}

bool FieldView::HasPiece(Engine::Ecs::Entity entity) const {
    for (const auto& piece : Pieces)
        if (piece.Entity == entity) return true;
    return false;
}

namespace {

bool Position(const SceneView& view, Engine::Core::Vector3& out) {
    const auto* transform = view.Transform.Get();
    if (transform == nullptr) return false;
    out = transform->Position();
    return true;
}

// Half the smallest spacing between tile centres on either ground axis: the tile's half size on a
// grid of touching tiles.
float HalfSpacing(const std::vector<TileSight>& tiles) {
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < tiles.size(); ++i)
        for (std::size_t j = i + 1; j < tiles.size(); ++j) {
            const float dx = std::abs(tiles[i].Position.x - tiles[j].Position.x);
            const float dz = std::abs(tiles[i].Position.z - tiles[j].Position.z);
            const float step = std::max(dx, dz);
            if (step > 0.01f && step < best) best = step;
        }
    return best == std::numeric_limits<float>::max() ? 2.0f : 0.5f * best;
}

} // namespace

void ReadField(Engine::Ecs::World& world, const General::CurrentGameData* data, int capacity,
               FieldView& view) {
    view.HasPlayer = false;
    view.Pieces.clear();
    const std::size_t tileCount = view.Tiles.size();
    view.Tiles.clear();
    view.Money = data != nullptr ? data->Money() : 0;
    view.Garbage = data != nullptr ? data->Garbage() : 0;
    view.Capacity = data != nullptr ? capacity : 0;

    auto& players = world.GetFilter<Inc<General::PlayerComponent, SceneView>>();
    for (int i : players)
        if (Position(players.Get<SceneView>(i), view.Player)) {
            view.HasPlayer = true;
            break;
        }

    auto& pieces = world.GetFilter<Inc<General::Garbage, SceneView>>();
    for (int i : pieces) {
        PieceSight piece{pieces.GetEntity(i), {}};
        if (Position(pieces.Get<SceneView>(i), piece.Position)) view.Pieces.push_back(piece);
    }

    auto& tiles = world.GetFilter<Inc<General::Tile, SceneView>>();
    for (int i : tiles) {
        const General::Tile& record = tiles.Get<General::Tile>(i);
        const Engine::Ecs::Entity entity = tiles.GetEntity(i);
        TileSight tile{entity,
                       {},
                       record.State,
                       record.Cost,
                       entity.Has<General::LockedTile>(),
                       entity.Has<General::BaseBuilding>()};
        if (Position(tiles.Get<SceneView>(i), tile.Position)) view.Tiles.push_back(tile);
    }
    // The grid does not change during a round: measure it again only when the tiles do.
    if (view.Tiles.size() != tileCount) view.TileHalfSize = HalfSpacing(view.Tiles);
}

} // namespace Modules::Quorvel::Autoplay
