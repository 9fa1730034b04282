#pragma once
// The round's economy as the run report shows it: the states read from the game's own records at
// the end of the run (the game data's money and carried blocks, the pieces on the water, coin
// flights, the tiles) and the running totals of the game data's ledger. The books it lets a test
// check:
//   PiecesSpawned = PiecesOnWater + PiecesCollected
//   BlocksSold    = MoneyEarned + MoneyInFlight
//   Money         = start money + MoneyEarned - MoneySpent
//   BotBlocksMade = Σ bots' blocks + Σ storages' (blocks + incoming) + BlocksFromStorage

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

struct StorageReport {
    std::int64_t Level = 0;    // the round's storage level (shared by every storage)
    std::int64_t Blocks = 0;   // on its pile, and about to be placed there
    std::int64_t Capacity = 0; // of its current level
    std::int64_t Incoming = 0; // flying onto it from bots
};

struct BotReport {
    std::array<float, 3> Position{};
    std::string State; // "target", "walking", "toStorage" or "unloading"
    std::int64_t Blocks = 0; // on its pile, and about to be placed there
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
    std::int64_t BotBlocksMade = 0;
    std::int64_t BlocksFromStorage = 0;
    std::vector<StorageReport> Storages; // in the world's join order
    std::vector<BotReport> Bots;         // in the world's join order
};

// A bot's state by its records: unloading (a transfer from it), going to the storage, waiting for
// a destination, else walking.
const char* BotStateName(Engine::Ecs::Entity bot);

// Empty when the runtime has no game data (no round is being played).
std::optional<EconomyReport> ReadEconomy(const Engine::Scene::Runtime& runtime, Engine::Ecs::World& world);

} // namespace Quorvel::App
