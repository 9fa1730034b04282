/*
 * Copies one frame of the world into a FieldView and answers lookups on that copy. ReadField
 * clears and refills the view: first the round's numbers, then player, pieces and tiles, and last,
 * through ReadStorages, the storages with the bot and upgrade prices. An entity whose SceneView
 * has no live transform is left out, so each listed sight has a real position. The lookups return
 * pointers into the view's vectors, so they must not be kept across the next ReadField. The tile
 * half size carries over between calls, which is why the same view has to be passed in every
 * frame.
 */
#include "src/game/autoplay/FieldView.h"

#include <cmath>
#include <limits>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "src/game/buildings/StorageUI.h"
#include "src/view_hub/SceneView.h"

namespace Modules::Quorvel::Autoplay {

using Engine::Ecs::Inc;
using Modules::ViewHub::SceneView;

const TileSight* FieldView::FindTile(Engine::Ecs::Entity entity) const {
    for (const auto& tile : Tiles)
        if (tile.Entity == entity) return &tile;
    return nullptr;
}

// A base that is still locked, or whose tile is not ground yet, does not count, so callers must
// expect null even when a base building exists.
const TileSight* FieldView::BaseTile() const {
    for (const auto& tile : Tiles)
        if (tile.Base && tile.State == General::TileState::Ground && !tile.Locked) return &tile;
    return nullptr;
}

const StorageSight* FieldView::FindStorage(Engine::Ecs::Entity entity) const {
    for (const auto& storage : Storages)
        if (storage.Entity == entity) return &storage;
    return nullptr;
}

bool FieldView::HasPiece(Engine::Ecs::Entity entity) const {
    for (const auto& piece : Pieces)
        if (piece.Entity == entity) return true;
    return false;
}

namespace {

// On failure `out` keeps its old value. For the player this means the last known position stays in
// the view while HasPlayer is false.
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
            // The larger of the two axis gaps is the step between a pair. Tiles in one column have
            // dx 0, so the smaller gap would say nothing about spacing. With centres (0,0), (4,0)
            // and (4,4) each pair gives 4, the diagonal one included, and the half size is 2.
            const float dx = std::abs(tiles[i].Position.x - tiles[j].Position.x);
            const float dz = std::abs(tiles[i].Position.z - tiles[j].Position.z);
            const float step = std::max(dx, dz);
            // Centres that coincide are ignored; a step of zero would shrink the half size to
            // nothing.
            if (step > 0.01f && step < best) best = step;
        }
    // With fewer than two distinct centres there is nothing to measure, so the view's default of 2
    // is used.
    return best == std::numeric_limits<float>::max() ? 2.0f : 0.5f * best;
}

// The world centre of the button's rectangle; false without a live button.
bool ButtonCentre(const Engine::Scene::Ref<Engine::Ui::Button>& ref, Engine::Core::Vector3& centre,
                  bool& ready) {
    const Engine::Ui::Button* button = ref.Get();
    // A failed read leaves both outputs alone, so a storage without this button keeps `ready` at
    // its default, false.
    if (button == nullptr) return false;
    const auto* rect = button->GetGameObject().GetComponent<Engine::Ui::RectTransform>();
    if (rect == nullptr) return false;
    const auto corners = rect->WorldCorners();
    // The midpoint of two opposite corners is the centre even when the panel is turned in the
    // world.
    centre = (corners[0] + corners[2]) * 0.5f;
    ready = button->IsInteractable();
    return true;
}

void ReadStorages(Engine::Ecs::World& world, const General::CurrentGameData* data, FieldView& view) {
    view.Storages.clear();
    auto& storages = world.GetFilter<Inc<General::StorageBuilding, General::Tile, SceneView>>();
    for (int i : storages) {
        StorageSight storage;
        storage.Entity = storages.GetEntity(i);
        if (!Position(storages.Get<SceneView>(i), storage.Position)) continue;
        storage.Usable = storages.Get<General::Tile>(i).State == General::TileState::Ground &&
                         !storage.Entity.Has<General::LockedTile>();
        // Has comes before Get because Get would add an empty pile to a storage without one, and
        // reading must not change the world.
        if (storage.Entity.Has<General::GarbagePile>())
            storage.Blocks = static_cast<int>(storage.Entity.Get<General::GarbagePile>().Blocks.size());
        storage.Capacity = data != nullptr ? data->CurrentStorageConfig().MaxGarbage : 0;
        if (const auto* ui = storages.Get<General::StorageBuilding>(i).UI.Get()) {
            storage.PanelShown = ui->IsShown();
            ButtonCentre(ui->BuyBotButton, storage.BotButton, storage.BotButtonReady);
            ButtonCentre(ui->StorageUpgradeButton, storage.UpgradeButton, storage.UpgradeButtonReady);
            // ButtonCentre knows only the button itself, so the panel's visibility is combined in
            // afterwards.
            storage.BotButtonReady = storage.BotButtonReady && storage.PanelShown;
            storage.UpgradeButtonReady = storage.UpgradeButtonReady && storage.PanelShown;
        }
        view.Storages.push_back(storage);
    }
    view.Bots = world.GetFilter<Inc<General::Bot>>().Count();
    view.BotPrice = data != nullptr ? data->CurrentBotPrice() : 0;
    view.UpgradePrice = data != nullptr ? data->CurrentStoragePrice() : 0;
    const General::UpgradeConfig* upgrades = data != nullptr ? data->Upgrades() : nullptr;
    // Levels count from zero: with three levels, level 2 gives 2 + 1 >= 3 and is the last. Without
    // upgrade data the storage counts as finished, and the short circuit also keeps a null `data`
    // from being dereferenced.
    view.StorageAtLastLevel = upgrades == nullptr || data->CurrentStorageLevel() + 1 >=
                                                         static_cast<int>(upgrades->StorageLevels.size());
}

} // namespace

void ReadField(Engine::Ecs::World& world, const General::CurrentGameData* data, int capacity,
               FieldView& view) {
    view.HasPlayer = false;
    view.Pieces.clear();
    // Taken before the clear, for the comparison with the new count at the end.
    const std::size_t tileCount = view.Tiles.size();
    view.Tiles.clear();
    view.Money = data != nullptr ? data->Money() : 0;
    view.Garbage = data != nullptr ? data->Garbage() : 0;
    view.Capacity = data != nullptr ? capacity : 0;

    auto& players = world.GetFilter<Inc<General::PlayerComponent, SceneView>>();
    // The first player with a live transform wins.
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
    ReadStorages(world, data, view);
    // The grid does not change during a round: measure it again only when the tiles do.
    if (view.Tiles.size() != tileCount) view.TileHalfSize = HalfSpacing(view.Tiles);
}

} // namespace Modules::Quorvel::Autoplay
