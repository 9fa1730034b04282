#pragma once
// The automatic player's choices, frame by frame, from what it sees (FieldView): collect the
// nearest piece until the pile is full (or no piece is left to reach), walk onto the base
// building's tile and stand there until the pile has been thrown, buy the cheapest tile for sale
// it can afford (standing on it until it is bought or the money runs out), and again. With a
// storage bought: when a bot or a storage upgrade is affordable, or the storage holds enough to be
// worth the walk, stand on the storage's tile (which hands its blocks over) and press the panel's
// buttons for what it wants.
//
// A target it makes no headway towards (the distance not shrinking while walking, nothing paid or
// sold while standing) is given up and avoided for a while, so a piece off the walkable water or
// a tile that takes nothing never holds the player for good. Everything depends only on the views
// and the times it is given: the same run gives the same choices.

#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/ecs/Entity.h"
#include "src/game/autoplay/FieldView.h"

namespace Modules::Quorvel::Autoplay {

enum class Goal { Idle, Collect, Sell, Buy, Storage };

// A button of the storage's panel to press this frame.
enum class Press { None, Bot, Upgrade };

const char* GoalName(Goal goal);

// What the finger should do this frame.
struct Order {
    Goal Kind = Goal::Idle;
    bool Move = false;            // steer towards Target; false: lift the finger (arrived or idle)
    Engine::Core::Vector3 Target; // world
    Engine::Ecs::Entity Subject;  // the piece or tile aimed at
    Press Button = Press::None;   // standing at a storage: the panel button to press
};

struct BrainTuning {
    double StuckSeconds = 2.5;   // walking this long without getting MinProgress closer gives up
    float MinProgress = 0.25f;   // world units
    double StandSeconds = 6.0;   // standing this long with nothing sold or paid gives up
    double AvoidSeconds = 20.0;  // how long a target given up is left alone
    float StandMargin = 1.0f;    // stand at least this far inside a tile's edge (world units)
    int MaxBots = 5;             // bots it buys at most
    int EarlyBots = 2;           // below this many bots, an affordable bot comes before any tile
    int UpgradeFromBots = 2;     // storage upgrades only once it has this many bots
    int StorageVisitBlocks = 12; // a storage with this many blocks (or full) is worth the walk
};

class AutoplayBrain {
public:
    explicit AutoplayBrain(BrainTuning tuning = {}) : _tuning(tuning) {}

    // `now`: game seconds, never decreasing.
    Order Think(const FieldView& view, double now);

    Goal CurrentGoal() const { return _goal; }
    // Targets given up so far (each counted once per giving up).
    std::int64_t GiveUps() const { return _giveUps; }
    bool Avoids(Engine::Ecs::Entity subject, double now) const;

private:
    struct Avoided {
        Engine::Ecs::Entity Subject;
        double Until = 0.0;
    };

    bool StillWorthIt(const FieldView& view) const;
    bool WantsBot(const FieldView& view) const;
    bool WantsUpgrade(const FieldView& view) const;
    const StorageSight* StorageWorthVisiting(const FieldView& view, double now) const;
    void Choose(const FieldView& view, double now);
    void Begin(Goal goal, Engine::Ecs::Entity subject, double now);
    void GiveUp(double now);
    // Where to walk for the current goal; false when its subject is gone.
    bool Aim(const FieldView& view, Engine::Core::Vector3& target, bool& standing) const;
    const TileSight* CheapestForSale(const FieldView& view, double now, int budget) const;
    const PieceSight* NearestPiece(const FieldView& view, double now) const;
    // Something sold or paid since the last frame while standing.
    bool StandingPaysOff(const FieldView& view) const;

    BrainTuning _tuning;
    Goal _goal = Goal::Idle;
    Engine::Ecs::Entity _subject;
    std::vector<Avoided> _avoided;
    std::int64_t _giveUps = 0;
    // Headway on the current goal.
    float _bestDistance = 0.0f;
    double _lastProgress = 0.0;
    bool _standing = false;
    int _lastGarbage = 0;
    int _lastMoney = 0;
    int _lastCost = 0;
};

} // namespace Modules::Quorvel::Autoplay
