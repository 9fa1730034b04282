#include "apps/quorvel/EconomyReport.h"

#include "engine/scene/Runtime.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/ui/MoneyInFlight.h"

namespace Quorvel::App {

namespace General = Modules::Quorvel::General;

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
    report.PiecesOnWater = world.GetFilter<Engine::Ecs::Inc<General::Garbage>>().Count();
    report.MoneyInFlight = Modules::Quorvel::UI::MoneyInFlight(world);

    auto& tiles = world.GetFilter<Engine::Ecs::Inc<General::Tile>>();
    for (int i : tiles) {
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
    return report;
}

} // namespace Quorvel::App
