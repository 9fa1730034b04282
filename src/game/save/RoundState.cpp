/*
 * Copies a round out of the running game and puts it back into a freshly spawned level. A capture
 * reads the game data and ledger first, then walks tiles, loose pieces, the player, storages and
 * bots; counting pieces relies on the tile list and parent table filled just before. A restore
 * goes the other way: it pairs tiles and storages by object name and hands pile counts over as
 * components on entities. Tiles that must stay locked for now go into ToUnlock, which
 * FinishRestore works through after tile initialisation.
 */
#include "src/game/save/RoundState.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <utility>

#include "engine/core/Quaternion.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/Components.h"
#include "src/game/tiles/TileView.h"
#include "src/game/ui/MoneyInFlight.h"
#include "src/player_level/ProgressionInfo.h"
#include "src/view_hub/SceneView.h"
#include "src/view_hub/ViewElement.h"

namespace Modules::Quorvel::Save {

namespace {

using Engine::Core::Vector3;
using Engine::Ecs::Inc;
using General::Tile;

// Gives an empty name when the entity has no SceneView or its transform is gone. Keys numbers such
// names like any other, so two nameless storages become "" and "#2".
std::string ObjectName(const Engine::Ecs::Entity entity) {
    if (entity.Has<Modules::ViewHub::SceneView>())
        if (const auto* transform = entity.Get<Modules::ViewHub::SceneView>().Transform.Get())
            return transform->GetGameObject().Name();
    return {};
}

// The restore matches by this name, so it has to give the same text as AssignTileName, which the
// capture uses.
std::string TileName(const Tile& tile) {
    const auto* view = tile.View.Get();
    return view != nullptr ? view->GetGameObject().Name() : std::string();
}

// The same names into a string that keeps its buffer.
void AssignTileName(const Tile& tile, std::string& name) {
    const auto* view = tile.View.Get();
    if (view != nullptr)
        name.assign(view->GetGameObject().Name());
    else
        name.clear();
}

// Cleared first, because the reused string still holds a name from an earlier capture and either
// check below may end without writing one.
void AssignObjectName(const Engine::Ecs::Entity entity, std::string& name) {
    name.clear();
    if (entity.Has<Modules::ViewHub::SceneView>())
        if (const auto* transform = entity.Get<Modules::ViewHub::SceneView>().Transform.Get())
            name.assign(transform->GetGameObject().Name());
}

// Blocks on their way onto a carrier's pile (in flight, or landed and waiting for the pile system).
int Arriving(Engine::Ecs::Entity carrier) {
    // The two amounts add up: a pile of 10 blocks with 3 incoming and 2 signalled is saved as 15.
    int blocks = 0;
    if (carrier.Has<General::IncomingBlocks>()) blocks += carrier.Get<General::IncomingBlocks>().Value;
    if (carrier.Has<General::AddGarbageToPileSignal>())
        blocks += carrier.Get<General::AddGarbageToPileSignal>().Value;
    return blocks;
}

// Limits the upper end only: 2147483640 plus 20 in flight becomes 2147483647 instead of wrapping
// round to a negative amount.
int Clamped(std::int64_t value) {
    return static_cast<int>(std::min<std::int64_t>(value, std::numeric_limits<int>::max()));
}

// Height is left out, and squares order the same way as distances, so no root is needed.
float FlatDistanceSquared(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Names made unique by their order among equal names: "Garbage 4,8", "Garbage 4,8#2".
template <class Items, class NameOf> std::vector<std::string> Keys(const Items& items, NameOf nameOf) {
    // Three items called A give A, A#2 and A#3. Pairing by these keys therefore depends on equal
    // names coming in the same order on both sides.
    std::map<std::string, int> seen;
    std::vector<std::string> keys;
    for (const auto& item : items) {
        const std::string name = nameOf(item);
        const int n = ++seen[name];
        keys.push_back(n == 1 ? name : name + "#" + std::to_string(n));
    }
    return keys;
}

} // namespace

std::string RestoreResult::Mismatch() const {
    if (Fits()) return {};
    std::string text = "restored " + std::to_string(TilesRestored) + " tiles by name";
    if (TilesFresh > 0) text += ", " + std::to_string(TilesFresh) + " tile(s) of the level start fresh";
    if (TilesDropped > 0) text += ", " + std::to_string(TilesDropped) + " saved tile(s) are not in the level";
    if (StoragesDropped > 0)
        text += ", " + std::to_string(StoragesDropped) + " saved storage pile(s) are not in the level";
    return text;
}

SavedRound CaptureRound(Engine::Ecs::World& world, const General::CurrentGameData& data) {
    SavedRound round;
    CaptureScratch scratch;
    CaptureRound(world, data, round, scratch);
    return round;
}

void CaptureRound(Engine::Ecs::World& world, const General::CurrentGameData& data, SavedRound& round,
                  CaptureScratch& scratch) {
    // The number comes from ProgressionInfo, not from the tiles, so a capture taken while another
    // level is on screen would file its tiles under the wrong number.
    round.Level = Modules::PlayerLevel::ProgressionInfo::CurrentLevel;
    const std::int64_t inFlight = UI::MoneyInFlight(world);
    round.Money = Clamped(data.Money() + inFlight);
    round.Garbage = data.Garbage();
    // Reset because `round` may hold an earlier capture, and without a player nothing below sets
    // it.
    round.PlayerPieces = 0;
    round.StorageLevel = data.CurrentStorageLevel();
    round.BotPriceIndex = data.CurrentBotPriceIndex();
    round.Ledger = data.Ledger();
    // Changes the saved copy only. With 500 earned and 20 in flight the round says 520, while the
    // game's own ledger still says 500.
    round.Ledger.MoneyEarned += inFlight;

    auto& tiles = world.GetFilter<Inc<Tile>>();
    auto& byParent = scratch.TileOfParent;
    auto& centres = scratch.Centres;
    byParent.clear();
    centres.clear();
    std::size_t tileCount = 0;
    for (int i : tiles) {
        const Engine::Ecs::Entity entity = tiles.GetEntity(i);
        const Tile& tile = tiles.Get<Tile>(i);
        // Adds a slot only when the old ones are used up. A reused slot keeps its old values, so
        // each field has to be written in this loop.
        if (round.Tiles.size() == tileCount) round.Tiles.emplace_back();
        SavedTile& saved = round.Tiles[tileCount];
        AssignTileName(tile, saved.Name);
        saved.State = tile.State;
        saved.Cost = tile.Cost;
        // Before its initialisation a tile's lock is still only its flag.
        saved.Locked =
            entity.Has<General::LockedTile>() || (entity.Has<General::InitTileSignal>() && tile.IsLocked);
        saved.Pieces = 0;
        // Keeps an index, not a pointer to the saved tile, since growing the list can move its
        // elements.
        if (const auto* parent = tile.GarbageParent.Get()) byParent.emplace_back(parent, tileCount);
        const auto* view = tile.View.Get();
        // Pushed even for a tile without a view, so that Centres and Tiles stay in step index by
        // index.
        centres.push_back(view != nullptr ? view->GetTransform().Position() : Vector3{});
        ++tileCount;
    }
    // Cuts what a larger earlier capture left: after 45 tiles, a level of 44 drops the last one.
    round.Tiles.resize(tileCount);
    // By parent, and among tiles of one parent the first: the one its pieces count on.
    std::sort(byParent.begin(), byParent.end(), [](const auto& a, const auto& b) {
        return std::less<>()(a.first, b.first) || (a.first == b.first && a.second < b.second);
    });
    auto& pieces = world.GetFilter<Inc<General::Garbage, Modules::ViewHub::SceneView>>();
    for (int i : pieces) {
        const auto* transform = pieces.Get<Modules::ViewHub::SceneView>(i).Transform.Get();
        // Without tiles there is no slot to count on, and index 0 below would be out of range.
        if (transform == nullptr || round.Tiles.empty()) continue;
        const Engine::Scene::Transform* parent = transform->Parent();
        // Needs the sort above and the same std::less ordering, which is total for pointers where
        // a plain < need not be. It lands on the first entry of a parent, so shared parents count
        // on the earliest tile.
        const auto found = std::lower_bound(
            byParent.begin(), byParent.end(), parent,
            [](const std::pair<const Engine::Scene::Transform*, std::size_t>& entry,
               const Engine::Scene::Transform* key) { return std::less<>()(entry.first, key); });
        std::size_t index = 0;
        if (found != byParent.end() && found->first == parent) {
            index = found->second;
        } else {
            const Vector3 at = transform->Position();
            // Starts from tile 0 and moves only for a strictly smaller distance, so a tie stays
            // with the earlier tile. A piece at x 3 between centres at x 0 and x 4 compares 9 with
            // 1 and goes to the second.
            for (std::size_t t = 1; t < centres.size(); ++t)
                if (FlatDistanceSquared(at, centres[t]) < FlatDistanceSquared(at, centres[index])) index = t;
        }
        ++round.Tiles[index].Pieces;
    }

    auto& players = world.GetFilter<Inc<General::PlayerComponent>>();
    if (!players.IsEmpty()) {
        // Only the first player entity is read; its amounts go into single fields of the round.
        const Engine::Ecs::Entity player = players.GetEntity(0);
        if (player.Has<General::GarbageCollected>())
            round.PlayerPieces = player.Get<General::GarbageCollected>().Value;
        // Blocks flying from a storage count once they land; the pile's own signal is already in Garbage.
        if (player.Has<General::IncomingBlocks>())
            round.Garbage += player.Get<General::IncomingBlocks>().Value;
    }

    auto& storages = world.GetFilter<Inc<General::StorageBuilding, General::GarbagePile>>();
    std::size_t storageCount = 0;
    for (int i : storages) {
        const Engine::Ecs::Entity storage = storages.GetEntity(i);
        if (round.Storages.size() == storageCount) round.Storages.emplace_back();
        SavedPile& pile = round.Storages[storageCount++];
        AssignObjectName(storage, pile.Name);
        pile.Blocks =
            static_cast<int>(storages.Get<General::GarbagePile>(i).Blocks.size()) + Arriving(storage);
    }
    round.Storages.resize(storageCount);

    auto& bots = world.GetFilter<Inc<General::Bot, General::GarbagePile, Modules::ViewHub::SceneView>>();
    // Emptied rather than reused slot by slot, as bots without a transform are skipped and the
    // rest are appended.
    round.Bots.clear();
    for (int i : bots) {
        const Engine::Ecs::Entity entity = bots.GetEntity(i);
        const auto* transform = bots.Get<Modules::ViewHub::SceneView>(i).Transform.Get();
        if (transform == nullptr) continue;
        SavedBot bot;
        bot.Position = transform->Position();
        bot.Blocks = static_cast<int>(bots.Get<General::GarbagePile>(i).Blocks.size()) + Arriving(entity);
        if (entity.Has<General::GarbageCollected>())
            bot.Pieces = entity.Get<General::GarbageCollected>().Value;
        bot.RoutePointsLeft = static_cast<int>(bots.Get<General::Bot>(i).PathPoints.size());
        bot.GoesToStorage = entity.Has<General::GoesToStorage>();
        round.Bots.push_back(bot);
    }
}

RestoreResult RestoreRound(const SavedRound& round, Engine::Ecs::World& world, General::CurrentGameData& data,
                           const General::GameConfig& config, Engine::Scene::Runtime& runtime) {
    RestoreResult result;
    data.Restore(round.Money, round.Garbage, round.StorageLevel, round.BotPriceIndex);
    data.Ledger() = round.Ledger;
    // With 120 spawned and 45 saved on the tiles the ledger restarts at 75, and spawning those 45
    // again brings it back to 120.
    data.Ledger().PiecesSpawned -= round.PiecesOnWater();

    // Tiles by name, in the order the level spawned them.
    auto& tiles = world.GetFilter<Inc<Tile, General::InitTileSignal>>();
    // Fixes the order once, so that entities[i] and levelKeys[i] are the same tile.
    std::vector<Engine::Ecs::Entity> entities;
    for (int i : tiles)
        entities.push_back(tiles.GetEntity(i));
    const auto levelKeys = Keys(entities, [](Engine::Ecs::Entity e) { return TileName(e.Get<Tile>()); });
    const auto savedKeys = Keys(round.Tiles, [](const SavedTile& t) { return t.Name; });
    std::map<std::string, const SavedTile*> saved;
    // The map points into round.Tiles, which must not change while the map is in use.
    for (std::size_t i = 0; i < savedKeys.size(); ++i)
        saved.emplace(savedKeys[i], &round.Tiles[i]);
    std::size_t matched = 0;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const auto found = saved.find(levelKeys[i]);
        if (found == saved.end()) {
            ++result.TilesFresh;
            continue;
        }
        ++matched;
        const SavedTile& from = *found->second;
        Tile& tile = entities[i].Get<Tile>();
        tile.State = from.State;
        tile.Cost = from.Cost;
        // Sets how many pieces the tile's initialisation has to bring back, which is why this must
        // happen before it.
        tile.GarbageAmount = from.Pieces;
        // Locks are only ever opened here. A garbage tile can drop its flag at once, while a tile
        // in another state waits in ToUnlock.
        if (tile.IsLocked && !from.Locked) {
            if (from.State == General::TileState::Garbage)
                tile.IsLocked = false;
            else
                result.ToUnlock.push_back(entities[i]); // initialised locked: its pieces float on it
        }
        // A lock the level no longer has stays open: nothing could ever open it.
        auto* view = tile.View.Get();
        // A tile waiting in ToUnlock still has its lock flag and is passed over; FinishRestore
        // shows its state later.
        if (view != nullptr && from.State == General::TileState::Ground && !tile.IsLocked)
            view->ShowStateQuietly(General::TileState::Ground);
        ++result.TilesRestored;
    }
    // Saved tiles that found no partner: 45 saved and 44 matched gives 1.
    result.TilesDropped = static_cast<int>(round.Tiles.size() - matched);

    auto& players = world.GetFilter<Inc<General::PlayerComponent>>();
    for (int i : players) {
        const Engine::Ecs::Entity player = players.GetEntity(i);
        // data.Restore has already set the number, so this signal is for the pile that shows it.
        // The capture likewise does not add this signal to Garbage.
        player.Get<General::AddGarbageToPileSignal>().Value = round.Garbage;
        if (round.PlayerPieces > 0) player.Get<General::GarbageCollected>().Value = round.PlayerPieces;
    }

    auto& storages = world.GetFilter<Inc<General::StorageBuilding, General::GarbagePile>>();
    std::vector<Engine::Ecs::Entity> storageEntities;
    for (int i : storages)
        storageEntities.push_back(storages.GetEntity(i));
    const auto storageKeys = Keys(storageEntities, ObjectName);
    const auto savedStorageKeys = Keys(round.Storages, [](const SavedPile& p) { return p.Name; });
    for (std::size_t s = 0; s < round.Storages.size(); ++s) {
        bool found = false;
        for (std::size_t e = 0; e < storageEntities.size() && !found; ++e) {
            if (storageKeys[e] != savedStorageKeys[s]) continue;
            // Marked before the amount is looked at, so an empty saved pile counts as found and is
            // not reported as dropped.
            found = true;
            if (round.Storages[s].Blocks > 0)
                storageEntities[e].Get<General::AddGarbageToPileSignal>().Value = round.Storages[s].Blocks;
        }
        if (!found) ++result.StoragesDropped;
    }

    const Engine::Scene::GameObject* prefab = config.BotPrefab.Get();
    const auto* element = prefab != nullptr ? prefab->GetComponent<Modules::ViewHub::ViewElement>() : nullptr;
    for (const SavedBot& savedBot : round.Bots) {
        // Without a prefab, or with one that lacks a ViewElement, no bot is made and BotsRestored
        // stays 0; Mismatch does not report it.
        if (element == nullptr) break;
        Vector3 at = savedBot.Position;
        // Only x and z come from the save; the height is the prefab's.
        at.y = prefab->GetTransform().LocalPosition().y;
        Engine::Scene::GameObject& bot =
            runtime.Instantiate(*prefab, at, Engine::Core::Quaternion::Identity());
        const Engine::Ecs::Entity entity = world.NewEntity();
        // The entity is new and empty, so its components must be spawned before the route can be
        // trimmed and the loads set.
        bot.GetComponent<Modules::ViewHub::ViewElement>()->Spawn(entity, world);
        if (entity.Has<General::Bot>()) {
            // The route points it had already visited are behind it.
            auto& points = entity.Get<General::Bot>().PathPoints;
            // A route of 6 points with 2 left loses its first 4. If the save asks for more points
            // than the route has, the route stays whole.
            while (static_cast<int>(points.size()) > savedBot.RoutePointsLeft)
                points.pop_front();
        }
        if (savedBot.Blocks > 0) entity.Get<General::AddGarbageToPileSignal>().Value = savedBot.Blocks;
        if (savedBot.Pieces > 0) entity.Get<General::GarbageCollected>().Value = savedBot.Pieces;
        ++result.BotsRestored;
    }
    return result;
}

void FinishRestore(RestoreResult& result) {
    for (const Engine::Ecs::Entity entity : result.ToUnlock) {
        // The list was made before initialisation ran, so an entity may have died or lost its Tile
        // since.
        if (!entity.IsAlive() || !entity.Has<Tile>()) continue;
        if (entity.Has<General::LockedTile>()) entity.Del<General::LockedTile>();
        if (auto* view = entity.Get<Tile>().View.Get()) view->ShowStateQuietly(entity.Get<Tile>().State);
    }
    // Emptied so that a second call does nothing.
    result.ToUnlock.clear();
}

} // namespace Modules::Quorvel::Save
