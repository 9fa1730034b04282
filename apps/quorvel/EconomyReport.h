#pragma once
// The round's economy as the run report shows it: the states read from the game's own records at
// the end of the run (the game data's money and carried blocks, the pieces on the water, coin
// flights, the tiles) and the running totals of the game data's ledger. The books it lets a test
// check:
//   PiecesSpawned = PiecesOnWater + PiecesCollected
//   BlocksSold    = MoneyEarned + MoneyInFlight
//   Money         = start money + MoneyEarned - MoneySpent

#include <cstdint>
#include <optional>

#include "engine/ecs/World.h"

namespace Engine::Scene {
class Runtime;
}

namespace Quorvel::App {

struct TilesReport {
    // Every tile is in exactly one: locked ones (still waiting for their unlocking purchase) count
    // as locked whatever their own state, the others by their state.
    std::int64_t Garbage = 0;
    std::int64_t ForSale = 0;
    std::int64_t Ground = 0;
    std::int64_t Locked = 0;
};

struct EconomyReport {
    std::int64_t Money = 0;
    std::int64_t Garbage = 0; // blocks the player carries
    std::int64_t PiecesSpawned = 0;
    std::int64_t PiecesOnWater = 0;
    std::int64_t PiecesCollected = 0; // a piece flying to the vacuum counts as collected
    std::int64_t BlocksSold = 0;
    std::int64_t MoneyInFlight = 0; // on coins flying to the counter or waiting to become one
    std::int64_t MoneyEarned = 0;   // credited on arrival
    std::int64_t MoneySpent = 0;
    TilesReport Tiles;
};

// Empty when the runtime has no game data (no round is being played).
std::optional<EconomyReport> ReadEconomy(const Engine::Scene::Runtime& runtime, Engine::Ecs::World& world);

} // namespace Quorvel::App
