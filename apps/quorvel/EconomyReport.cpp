/*
 * Takes a snapshot of the round's economy for the run report. Money, carried garbage and the
 * ledger totals are copied from the game data service, while pieces, coin money, tiles, storages
 * and bots are counted from the entities in the world. Amounts still on their way are included, so
 * that the totals can be balanced against each other at whatever moment the run ends.
 */
#include "apps/quorvel/EconomyReport.h"

#include "engine/scene/Runtime.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/ui/MoneyInFlight.h"
#include "src/view_hub/SceneView.h"

namespace Quorvel::App {

namespace General = Modules::Quorvel::General;

namespace {

// Adds the blocks announced by a pending signal to those already on the pile: 5 on the pile and a
// signal of 2 give 7. The carrier must have a GarbagePile, which the filters of both callers in
// ReadEconomy ensure.
std::int64_t BlocksHeld(Engine::Ecs::Entity carrier) {
    std::int64_t blocks = static_cast<std::int64_t>(carrier.Get<General::GarbagePile>().Blocks.size());
    if (carrier.Has<General::AddGarbageToPileSignal>()) blocks += carrier.Get<General::AddGarbageToPileSignal>().Value;
    return blocks;
}

} // namespace

// The order of the tests is the rule: a bot with both TransferResource and GoesToStorage reports
// "unloading". The results are string literals, so the pointer stays valid after the bot is gone.
const char* BotStateName(Engine::Ecs::Entity bot) {
    if (bot.Has<General::TransferResource>()) return "unloading";
    if (bot.Has<General::GoesToStorage>()) return "toStorage";
    if (bot.Has<General::GetNewBotTarget>()) return "target";
    return "walking";
}

std::optional<EconomyReport> ReadEconomy(const Engine::Scene::Runtime& runtime, Engine::Ecs::World& world) {
    const auto* data = runtime.Services().Get<General::CurrentGameData>();
    if (data == nullptr) return std::nullopt;
    EconomyReport report;
    report.Money = data->Money();
    report.Garbage = data->Garbage();
    const General::EconomyLedger& ledger = data->Ledger();
    report.PiecesSpawned = ledger.PiecesSpawned;
    report.PiecesCollected = ledger.PiecesCollected;
    report.BlocksSold = ledger.BlocksSold;
    report.MoneyEarned = ledger.MoneyEarned;
    report.MoneySpent = ledger.MoneySpent;
    report.BotBlocksMade = ledger.BotBlocksMade;
    report.BlocksFromStorage = ledger.BlocksFromStorage;
    report.PiecesOnWater = world.GetFilter<Engine::Ecs::Inc<General::Garbage>>().Count();
    report.MoneyInFlight = Modules::Quorvel::UI::MoneyInFlight(world);
    // Blocks that landed after this frame's coin run (their flights end in the tween step) wait on
    // their building as CoinsToCollect until the next frame's run turns them into a coin.
    auto& waiting = world.GetFilter<Engine::Ecs::Inc<General::CoinsToCollect>>();
    for (int i : waiting)
        report.MoneyInFlight += waiting.Get<General::CoinsToCollect>(i).Value;

    auto& tiles = world.GetFilter<Engine::Ecs::Inc<General::Tile>>();
    for (int i : tiles) {
        // Tested before the state, and the continue skips the switch. Without it a locked tile
        // would be counted a second time under its own state.
        if (tiles.GetEntity(i).Has<General::LockedTile>()) {
            ++report.Tiles.Locked;
            continue;
        }
        switch (tiles.Get<General::Tile>(i).State) {
        case General::TileState::Garbage:
            ++report.Tiles.Garbage;
            break;
        case General::TileState::Empty:
            ++report.Tiles.ForSale;
            break;
        case General::TileState::Ground:
            ++report.Tiles.Ground;
            break;
        }
    }

    auto& storages = world.GetFilter<Engine::Ecs::Inc<General::StorageBuilding, General::GarbagePile>>();
    for (int i : storages) {
        const Engine::Ecs::Entity storage = storages.GetEntity(i);
        StorageReport entry;
        // Level and capacity come from the round's data and not from the entity, so the entries
        // differ only in their blocks and incoming amounts.
        entry.Level = data->CurrentStorageLevel();
        entry.Blocks = BlocksHeld(storage);
        entry.Capacity = data->CurrentStorageConfig().MaxGarbage;
        // IncomingBlocks is present only at times, so it has to be tested before it is read;
        // without it the entry keeps 0.
        if (storage.Has<General::IncomingBlocks>()) entry.Incoming = storage.Get<General::IncomingBlocks>().Value;
        report.Storages.push_back(entry);
    }
    auto& bots = world.GetFilter<Engine::Ecs::Inc<General::Bot, General::GarbagePile, Modules::ViewHub::SceneView>>();
    for (int i : bots) {
        const Engine::Ecs::Entity bot = bots.GetEntity(i);
        BotReport entry;
        // The view's transform can be null. The bot is still listed then, with the position left
        // at 0, 0, 0, so that its blocks stay in the sum.
        if (const auto* transform = bots.Get<Modules::ViewHub::SceneView>(i).Transform.Get()) {
            const auto position = transform->Position();
            entry.Position = {position.x, position.y, position.z};
        }
        entry.State = BotStateName(bot);
        entry.Blocks = BlocksHeld(bot);
        report.Bots.push_back(entry);
    }
    return report;
}

} // namespace Quorvel::App
