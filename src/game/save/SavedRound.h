#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"
#include "src/game/general/Components.h"
#include "src/game/general/EconomyLedger.h"

namespace Modules::Quorvel::Save {

// One tile as the round left it. Tiles are matched to the level's by Name (the tile object's
// name) and, among tiles of the same name, by their order.
struct SavedTile {
    std::string Name;
    General::TileState State = General::TileState::Garbage;
    int Cost = 0;
    bool Locked = false; // still waiting for its unlocking purchase
    int Pieces = 0;      // floating pieces still on it
};

// A carrier's pile by the name of its object (storages and the like).
struct SavedPile {
    std::string Name;
    int Blocks = 0;
};

// A bot, coarsely: where it is, what it carries and what it was doing. It resumes by choosing a
// new destination from there.
struct SavedBot {
    Engine::Core::Vector3 Position;
    int Blocks = 0;
    int Pieces = 0;          // pieces toward its next block
    int RoutePointsLeft = 0; // the last ones of its template's route, still to visit
    bool GoesToStorage = false;
};

// A round in progress: everything a restart needs to give the player back what they had. Money in
// flight to the counter when it was captured is already in Money (and in the ledger's MoneyEarned),
// and blocks flying onto a pile are on it, so nothing earned is lost by a kill.
struct SavedRound {
    // The layout's version. Raise it when the text form changes, with a step in Migrate that turns
    // the previous layout into the new one.
    static constexpr int Version = 1;

    int Level = 0;
    int Money = 0;
    int Garbage = 0;      // blocks the player carries
    int PlayerPieces = 0; // pieces toward the player's next block
    int StorageLevel = 0;
    int BotPriceIndex = 0;
    std::vector<SavedTile> Tiles;
    std::vector<SavedPile> Storages;
    std::vector<SavedBot> Bots;
    General::EconomyLedger Ledger;

    // Pieces on the water over all tiles.
    std::int64_t PiecesOnWater() const;
};

// The round as JSON text (the record's body): one object, compact, its keys in byte order.
std::string ToText(const SavedRound& round);
// The same text written into `out`, replacing what it held: a writer that keeps its buffer
// allocates nothing once the buffer has grown to the round's size.
void WriteText(const SavedRound& round, std::string& out);

struct ParsedRound {
    std::optional<SavedRound> Round; // empty when the text is not a round of this version
    std::string Problem;             // why, naming the JSON path
};

// Reads a body written by ToText (of this Version). Unknown fields are ignored, missing ones keep
// their defaults; a field of the wrong type or out of range is a problem naming its path.
ParsedRound FromText(std::string_view text);

// Turns the body of an older version into the current one; false (with `problem`) when there is no
// way from `version`.
bool Migrate(int version, std::string& text, std::string& problem);

} // namespace Modules::Quorvel::Save
