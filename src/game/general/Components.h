#pragma once
// The records the gameplay systems exchange: plain values on entities. Each is specified with the
// feature that uses it; they are declared together so every feature finds them. One-frame ones
// (cleared by the game's end-of-frame registrations): AddGarbageToPileSignal, InitTileSignal,
// TilePurchasedSignal, UpgradeSignal, InitStorageUISignal, SpawnBotSignal, CoinsToCollect. Every
// other record stays until a system removes it.
//
// Units: a piece is one floating garbage object, a block one cube of a pile (GameConfig's
// GarbagePerBlock pieces); capacities and carried garbage count blocks; money is a count.
//
// Scene parts are held by Ref: they read null once their object is gone. Types of features not
// built yet are only declared here; include their own headers to use them.

#include <deque>
#include <optional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Vector3.h"
#include "engine/ecs/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

namespace Engine::Nav {
class NavAgent;
}
namespace Modules::Quorvel::Tiles {
class TileView;
}
namespace Modules::Quorvel::Buildings {
class StorageUI;
}
namespace Modules::Quorvel::Pools {
class PoolableVisuals;
}

namespace Modules::Quorvel::General {

using TransformRef = Engine::Scene::Ref<Engine::Scene::Transform>;
using ParticlesRef = Engine::Scene::Ref<Engine::Anim::ParticleSystem>;
using PooledVisualRef = Engine::Scene::Ref<Modules::Quorvel::Pools::PoolableVisuals>;

// ---- Counters ----

// Asks the counter system to refresh the money and garbage counters; it removes the tag, which ends
// the (otherwise empty) entity. Made by every write of CurrentGameData's Money and Garbage.
struct UpdateCounterTag {};

// ---- Player and movement ----

struct PlayerComponent {
    Engine::Scene::Ref<Engine::Nav::NavAgent> Agent;
    TransformRef Visuals; // the body that bobs on the water
    ParticlesRef WaterParticles;
    ParticlesRef Ripples;
    ParticlesRef GroundParticles;
};

// On a player or bot standing on ground this frame (GroundingSystem).
struct GroundedTag {};

// ---- Piles ----

struct GarbagePile {
    // Where the next block goes.
    int RowInd = 0;
    int ColumnInd = 0;
    int LayerInd = 0;
    TransformRef BlocksParent;
    std::vector<PooledVisualRef> Blocks; // a stack: the most recently placed last

    // The next block's slot (column, layer, row) in slot units: times the spacing for a local
    // position. One past the row's end right after a row fills (the wrap happens at the next add).
    Engine::Core::Vector3 CurrentPosition() const {
        return {static_cast<float>(ColumnInd), static_cast<float>(LayerInd), static_cast<float>(RowInd)};
    }
    // Back to the first slot; the blocks stay. Taking blocks away never moves the indices back.
    void Reset() { RowInd = ColumnInd = LayerInd = 0; }
};

// One-frame: put Value blocks into the entity's pile.
struct AddGarbageToPileSignal {
    int Value = 0;
};

// ---- Floating garbage ----

struct Garbage {
    TransformRef Visuals;
};

struct GarbageCollected {
    int Value = 0; // pieces toward the next block
};

struct AnimalReference {
    Engine::Scene::Ref<Engine::Anim::Animator> Animator;
    Engine::Scene::Ref<Engine::Scene::GameObject> Help;
};

// ---- Tiles ----

enum class TileState { Garbage = 0, Empty = 1, Ground = 2 }; // Empty: for sale

inline void Describe(Engine::Scene::EnumDesc<TileState>& d) {
    d.Value("Garbage", TileState::Garbage).Value("Empty", TileState::Empty).Value("Ground", TileState::Ground);
}

struct Tile {
    TileState State = TileState::Garbage;
    int Cost = 0;
    Engine::Scene::Ref<Modules::Quorvel::Tiles::TileView> View;
    int Id = 0;
    int GarbageAmount = 0;
    TransformRef GarbageParent;
    std::vector<Engine::Core::Vector3> GarbagePositions;
    bool IsLocked = false;
};

struct LockedTile {
    int UnlockedById = 0;
};

struct TileTriggered {
    Engine::Scene::Ref<Engine::Physics::Collider> Collider;
    Engine::Ecs::Entity Other;
};

struct InitTileSignal {}; // one-frame
struct InitLockedTileTag {};
struct TilePurchasedSignal {}; // one-frame

// ---- Transfers ----

enum class ResourceType { Garbage = 0, Gold = 1 };

struct TransferResource {
    Engine::Ecs::Entity From;
    Engine::Ecs::Entity To;
    ResourceType Resource = ResourceType::Garbage;
};

struct TransferEndedTag {};

// Blocks flying onto this carrier's pile in pile-to-pile transfers that have not landed yet: they
// count against a storage's room, and in the books.
struct IncomingBlocks {
    int Value = 0;
};

struct Delay {
    float Value = 0.0f; // seconds left
};

// ---- Buildings ----

struct BaseBuilding {
    Engine::Core::Vector3 GarbageDisposalPosition;
    Engine::Scene::Ref<Engine::Anim::Animator> Animator;
};

struct StorageBuilding {
    Engine::Scene::Ref<Modules::Quorvel::Buildings::StorageUI> UI;
};

// One-frame.
struct UpgradeSignal {
    bool UpgradeStorage = false;
};

struct InitStorageUISignal {}; // one-frame

// ---- Bots ----

struct Bot {
    Engine::Scene::Ref<Engine::Nav::NavAgent> Agent;
    std::deque<Engine::Core::Vector3> PathPoints; // route points still to visit
    TransformRef Visuals;
    ParticlesRef WaterParticles;
    ParticlesRef Ripples;
    ParticlesRef GroundParticles;
};

struct GetNewBotTarget {
    std::optional<Engine::Core::Vector3> Target; // empty: the target system chooses
};

struct GoesToStorage {
    Engine::Ecs::Entity StorageEntity;
};

struct BotTargetDEBUG {
    Engine::Core::Vector3 Target;
};

struct SpawnBotSignal {}; // one-frame

// ---- Coins and counters ----

// One-frame.
struct CoinsToCollect {
    int Value = 0;
};

struct CoinMovingToCounter {
    PooledVisualRef Coin;
    TransformRef Target;
    int Amount = 0;
};

struct ResourcesCounter {
    Engine::Scene::Ref<Engine::Ui::Text> Money;
    Engine::Scene::Ref<Engine::Ui::Text> Garbage;
    TransformRef CoinIcon;
};

} // namespace Modules::Quorvel::General
