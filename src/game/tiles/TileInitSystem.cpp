/*
 * Prepares newly spawned tiles: shows their cost and state, numbers them and scatters the garbage
 * they begin with. Run works in two passes, because a locked tile needs the Id of the tile that
 * unlocks it, which may come later in the same filter. SpawnGarbage makes each piece an entity of
 * its own and counts it in the ledger.
 */
#include "src/game/tiles/TileInitSystem.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/scene/Runtime.h"
#include "src/game/tiles/TileView.h"
#include "src/level_spawner/LevelSpawnerComponents.h"
#include "src/view_hub/ViewElement.h"

namespace Modules::Quorvel::Tiles {

using Engine::Core::Vector3;
using General::Tile;
using General::TileState;

namespace {

constexpr float SpawnRadius = 4.0f;
constexpr int CommonKinds = 2;

} // namespace

void TileInitSystem::Run() {
    int index = 0;
    for (int i : *_newTiles) {
        Tile& tile = _newTiles->Get<Tile>(i);
        TileView* view = tile.View.Get();
        if (view != nullptr) view->SetCost(tile.Cost);
        // Numbering follows the filter's order and starts at 0 in each run, so an Id identifies a
        // tile only among those initialised together.
        tile.Id = index++;
        if (tile.IsLocked) {
            // Queues the tile for the second loop, by which time all the Ids have been given.
            _newTiles->GetEntity(i).Get<General::InitLockedTileTag>();
            // Only the view is set to garbage; the tile's own State is kept for the case where the
            // lock is lifted below.
            if (view != nullptr) view->SetState(TileState::Garbage);
            SpawnGarbage(tile.GarbageAmount, tile);
            continue;
        }
        if (view != nullptr) view->SetState(tile.State);
        if (tile.State == TileState::Garbage) SpawnGarbage(tile.GarbageAmount, tile);
    }

    for (int i : *_lockedTiles) {
        const Engine::Ecs::Entity entity = _lockedTiles->GetEntity(i);
        entity.Del<General::InitLockedTileTag>();
        Tile& tile = _lockedTiles->Get<Tile>(i);
        TileView* view = tile.View.Get();
        // The view, its reference and the entity behind it may each be missing; all these cases
        // end in an entity that is not alive and so in the fallback.
        const TileView* unlocking = view != nullptr ? view->UnlockedByPurchasing.Get() : nullptr;
        const Engine::Ecs::Entity unlocker =
            unlocking != nullptr ? unlocking->Entity : Engine::Ecs::Entity::Null();
        if (unlocker.IsAlive() && unlocker.Has<Tile>()) {
            entity.Get<General::LockedTile>().UnlockedById = unlocker.Get<Tile>().Id;
            continue;
        }
        // Its unlocking tile was never spawned (an inactive object, another level): no purchase could
        // ever open it, so it plays as an ordinary tile, as a lock without an unlocking tile does.
        const std::string name = view != nullptr ? view->Name() : std::string("?");
        Engine::Core::Log::Error(
            "Tile " + name + " is locked by a tile that was not spawned; it starts unlocked", name);
        tile.IsLocked = false;
        // Replaces the garbage look from the first loop with the tile's own state.
        if (view != nullptr) view->SetState(tile.State);
    }
}

// Returns the number of pieces really created, which is below count when a drawn kind is unset or
// cannot be spawned.
int TileInitSystem::SpawnGarbage(int count, const Tile& tile) {
    if (count <= 0) return 0;
    const TileView* view = tile.View.Get();
    if (view == nullptr) return 0;
    const auto& kinds = _config->Garbage;
    const int kindCount = static_cast<int>(kinds.size());
    if (kindCount == 0) {
        Engine::Core::Log::Error("TileInitSystem: GameConfig.Garbage is empty; no garbage is spawned",
                                 view->Name());
        return 0;
    }
    // Rare kinds start at index 2; with fewer kinds every piece is a common one.
    const bool hasRare = kindCount > CommonKinds;
    if (!hasRare && !_reportedNoRareKinds) {
        _reportedNoRareKinds = true;
        Engine::Core::Log::Error(
            "TileInitSystem: GameConfig.Garbage needs at least 3 kinds (2 common, 1 rare)", view->Name());
    }
    // Limits the common draw to kinds that exist: a single kind gives index 0 only, two or more
    // give 0 or 1.
    const int commonCount = kindCount < CommonKinds ? kindCount : CommonKinds;
    const Vector3 centre = view->GetTransform().Position();
    Engine::Scene::Transform* parent = tile.GarbageParent.Get();
    const Engine::Ecs::Entity tileEntity = view->Entity;
    const bool levelContent = tileEntity.IsAlive() && tileEntity.Has<Modules::LevelSpawner::LevelEntityTag>();

    int spawned = 0;
    for (int k = 0; k < count; ++k) {
        // The first piece, k = 0, is rare whenever a rare kind exists. With 5 kinds a rare draw
        // gives index 2 to 4.
        const int kind = hasRare && k % RarePieceEvery == 0
                             ? Engine::Core::Random::Range(CommonKinds, kindCount)
                             : Engine::Core::Random::Range(0, commonCount);
        Vector3 position = centre + Engine::Core::Random::InsideUnitSphere() * SpawnRadius;
        // Flattens the random sphere, so pieces lie within SpawnRadius of the centre horizontally
        // and at world height 0, whatever the tile's height.
        position.y = 0.0f;
        const Engine::Scene::GameObject* prefab = kinds[static_cast<std::size_t>(kind)].Get();
        if (prefab == nullptr) {
            Engine::Core::Log::Error(
                "TileInitSystem: GameConfig.Garbage[" + std::to_string(kind) + "] is not set", view->Name());
            continue;
        }
        Engine::Scene::GameObject& piece =
            _runtime->Instantiate(*prefab, position, Engine::Core::Quaternion::Identity(), parent);
        auto* element = piece.GetComponent<Modules::ViewHub::ViewElement>();
        // Tested before the entity is created, so an unusable template leaves neither an entity
        // nor its object behind.
        if (element == nullptr) {
            Engine::Core::Log::Error("TileInitSystem: GameConfig.Garbage[" + std::to_string(kind) +
                                         "] is not a spawnable template (no ViewElement)",
                                     view->Name());
            _runtime->Destroy(piece);
            continue;
        }
        const Engine::Ecs::Entity entity = _world->NewEntity();
        // A level's pieces go with it.
        if (levelContent) entity.Get<Modules::LevelSpawner::LevelEntityTag>();
        element->Spawn(entity, *_world);
        // Counted past both early exits, so the ledger holds only pieces that were spawned.
        ++_gameData->Ledger().PiecesSpawned;
        ++spawned;
    }
    return spawned;
}

} // namespace Modules::Quorvel::Tiles
