#pragma once

#include <cstdint>

namespace Modules::Quorvel::General {

// Running totals of the round's economy, each counted at the one place where its event happens
// (never recomputed from state). With the state the game holds (money, carried garbage, pieces on
// the water, coin flights) they must balance:
//   PiecesSpawned = pieces on the water + PiecesCollected
//   BlocksSold    = MoneyEarned + money still in flight to the counter
//   Money         = start money + MoneyEarned - MoneySpent
//   BotBlocksMade = blocks on the bots' piles + blocks flying into storages + blocks in storages
//                   + BlocksFromStorage
struct EconomyLedger {
    std::int64_t PiecesSpawned = 0;   // pieces put on the water
    std::int64_t PiecesCollected = 0; // pieces a collector took (counted when their flight starts)
    std::int64_t BlocksSold = 0;      // blocks landed in a base building, one money unit each
    std::int64_t MoneyEarned = 0;     // money credited by coins arriving at the counter
    std::int64_t MoneySpent = 0;      // money paid into tiles, storage upgrades and bots
    std::int64_t BotBlocksMade = 0;     // blocks completed on a bot's pile by its collecting
    std::int64_t BlocksFromStorage = 0; // blocks thrown from a storage onto the player
};

} // namespace Modules::Quorvel::General
