/*
 * Turns each transfer request into counter changes and, where tweens exist, a visible flight. Run
 * first closes finished pile transfers, then hands each request to Unload, PileToPile or BuyTile
 * by its resource and the destination's components. The player's Garbage changes on landing, in
 * SellBlock or LandOnPile, whereas a tile's payment is booked at launch. The block callbacks reach
 * the shared Flights state through weak pointers; Init creates that state, so it must run before
 * the first transfer.
 */
#include "src/game/tiles/ResourcesTransferringSystem.h"

#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Runtime.h"
#include "engine/tween/TweenEngine.h"
#include "src/game/tiles/TileView.h"
#include "src/view_hub/SceneView.h"

namespace Modules::Quorvel::Tiles {

using Engine::Core::Vector3;
using Engine::Ecs::Entity;
using Engine::Scene::Ref;
using General::GarbagePile;
using General::ResourceType;
using General::TransferResource;
using Pools::PoolableVisuals;

struct ResourcesTransferringSystem::Flights {
    General::CurrentGameData* Data = nullptr;
    // Looked up again at landing, as the pool may be gone by then.
    Ref<Pools::GarbageBlocksPool> Blocks;
    Ref<Pools::CoinsPool> Coins;
    // Blocks thrown from the player's pile that have not landed yet: the player's Garbage still
    // counts them.
    int PlayerBlocksInFlight = 0;
};

namespace {

using Flights = ResourcesTransferringSystem::Flights;

// A block destroyed in flight leaves nothing to return. Without the pool the block is only
// deactivated, so that it does not stay visible where it landed.
void ReturnBlock(Flights& flights, const Ref<PoolableVisuals>& block) {
    PoolableVisuals* visuals = block.Get();
    if (visuals == nullptr) return;
    if (Pools::GarbageBlocksPool* pool = flights.Blocks.Get())
        pool->ReturnToPool(*visuals);
    else
        visuals->GetGameObject().SetActive(false);
}

// A block thrown into a base building arrives: one block sold.
void SellBlock(Flights& flights, Entity building, const Ref<PoolableVisuals>& block, bool fromPlayer) {
    General::CurrentGameData& data = *flights.Data;
    data.SetGarbage(data.Garbage() - 1);
    // Falls together with Garbage, so the difference Unload computes is the same before and after
    // a landing: 10 counted with 10 in flight gives 0, and so does 9 with 9.
    if (fromPlayer) --flights.PlayerBlocksInFlight;
    // A building that vanished during the flight earns nothing and no sale is recorded, yet the
    // block still leaves the counters and goes back to the pool.
    if (building.IsAlive()) {
        building.Get<General::CoinsToCollect>().Value += 1;
        ++data.Ledger().BlocksSold;
    }
    ReturnBlock(flights, block);
}

// A block thrown onto another pile arrives; the pile system puts a fresh block in its proper slot.
void LandOnPile(Flights& flights, Entity destination, const Ref<PoolableVisuals>& block) {
    // Handed back before the liveness check, so the block is not stranded when its destination has
    // vanished.
    ReturnBlock(flights, block);
    if (!destination.IsAlive()) return;
    // The unit moves from flying to about to be placed, so the room PileToPile computes for a
    // storage does not change at a landing.
    if (destination.Has<General::IncomingBlocks>()) destination.Get<General::IncomingBlocks>().Value -= 1;
    destination.Get<General::AddGarbageToPileSignal>().Value += 1;
    // Garbage rises in step with the pending signal, so Unload does not take the landed block for
    // one the pile trimmed away.
    if (destination.Has<General::PlayerComponent>()) flights.Data->SetGarbage(flights.Data->Garbage() + 1);
}

// The upper bound of Range is exclusive, hence the + 1: each angle is a whole number of degrees
// from 0 to 184.
Vector3 RandomSpin() {
    constexpr int End = ResourcesTransferringSystem::MaxSpinDegrees + 1;
    return {static_cast<float>(Engine::Core::Random::Range(0, End)),
            static_cast<float>(Engine::Core::Random::Range(0, End)),
            static_cast<float>(Engine::Core::Random::Range(0, End))};
}

// Column becomes x, layer y and row z, in slot units; callers multiply by the spacing to get a
// position local to the pile's parent.
Vector3 CurrentPosition(const GarbagePile& pile) {
    return {static_cast<float>(pile.ColumnInd), static_cast<float>(pile.LayerInd),
            static_cast<float>(pile.RowInd)};
}

// The slot of the block placed last: one column back from the next slot (a block is placed before
// its column advances, so a pile that ever held a block has ColumnInd >= 1).
Vector3 TopSlot(const GarbagePile& pile) {
    Vector3 slot = CurrentPosition(pile);
    // With ColumnInd 3 the last block lies at x 2; a reset pile stays at x 0 instead of going to
    // -1.
    if (pile.ColumnInd > 0) slot.x -= 1.0f;
    return slot;
}

// Rewinds only the slot indices and leaves Blocks alone, so the list must already be empty, or new
// blocks would be placed over those still shown.
void ResetPile(GarbagePile& pile) {
    pile.RowInd = 0;
    pile.ColumnInd = 0;
    pile.LayerInd = 0;
}

// The top block of the pile, or null when it is empty. Blocks whose object is gone are dropped.
PoolableVisuals* PopBlock(GarbagePile& pile) {
    // Dead references are skipped inside the loop, so null means the list has run out, not that
    // one block was lost; the loops of both callers stop on it.
    while (!pile.Blocks.empty()) {
        PoolableVisuals* block = pile.Blocks.back().Get();
        pile.Blocks.pop_back();
        if (block != nullptr) return block;
    }
    return nullptr;
}

} // namespace

ResourcesTransferringSystem::ResourcesTransferringSystem() = default;
ResourcesTransferringSystem::~ResourcesTransferringSystem() = default;

// Copies the injected pointers, so injection has to be complete by now.
void ResourcesTransferringSystem::Init() {
    _flights = std::make_shared<Flights>();
    _flights->Data = _gameData;
    _flights->Blocks = _blocks;
    _flights->Coins = _coins;
}

// Drops the only lasting owner, so a later lock() in a landing callback yields null and no counter
// changes.
void ResourcesTransferringSystem::Destroy() {
    _flights.reset();
}

void ResourcesTransferringSystem::Run() {
    // Must come before the loop over the transfers: a source whose Delay has run out would match
    // that filter again and be sent a second time.
    for (int i : *_ended) {
        const Entity source = _ended->GetEntity(i);
        source.Del<TransferResource>();
        source.Del<General::TransferEndedTag>();
        GarbagePile& pile = _ended->Get<GarbagePile>(i);
        // Blocks can remain when a storage had too little room. The indices then stay, as starting
        // over at the first slot would put new blocks over the old ones.
        if (pile.Blocks.empty()) ResetPile(pile);
    }

    Engine::Tween::TweenEngine* tweens = Engine::Tween::TweenEngine::Find(*_runtime);
    if (tweens == nullptr && !_reportedNoTweens) {
        _reportedNoTweens = true;
        Engine::Core::Log::Error(
            "ResourcesTransferringSystem: the runtime has no TweenEngine; transfers land at once");
    }
    const float dt = _time->DeltaTime;
    for (int i : *_transfers) {
        const Entity holder = _transfers->GetEntity(i);
        // Copied because BuyTile removes this component from its holder, which a reference into
        // the filter would not outlive.
        const TransferResource transfer = _transfers->Get<TransferResource>(i);
        const Entity from = transfer.From;
        const Entity to = transfer.To;
        // A transfer with a dead end is passed over, not removed; the check has to precede any Has
        // or Get on the entity.
        if (!to.IsAlive()) continue;
        if (transfer.Resource == ResourceType::Garbage) {
            if (!from.IsAlive() || !from.Has<GarbagePile>()) continue;
            // Selling is tested first, so a base building that also has a pile is unloaded into,
            // not stacked upon.
            if (to.Has<General::BaseBuilding>())
                Unload(transfer, dt, tweens);
            else if (to.Has<GarbagePile>())
                PileToPile(transfer, dt, tweens);
        } else if (transfer.Resource == ResourceType::Gold && to.Has<General::Tile>()) {
            // No check of the source is needed here: the money comes from CurrentGameData, and
            // BuyTile uses the payer only as the coin's starting point.
            BuyTile(holder, transfer, tweens);
        }
    }
}

void ResourcesTransferringSystem::Unload(const TransferResource& transfer, float dt,
                                         Engine::Tween::TweenEngine* tweens) {
    // Runs again in each frame the transfer lasts. Once the pile is empty and nothing extra is
    // counted, it launches nothing.
    const Entity source = transfer.From;
    const Entity building = transfer.To;
    GarbagePile& pile = source.Get<GarbagePile>();
    const General::BaseBuilding& base = building.Get<General::BaseBuilding>();
    const bool fromPlayer = source.Has<General::PlayerComponent>();

    // The player's Garbage counts every block received, also those the pile trimmed away: those
    // are thrown too, after the shown ones, so that none of them stays unsellable. Blocks in the air
    // and blocks about to be placed (a pending signal) are counted already and shown soon.
    int extra = 0;
    if (fromPlayer) {
        const int pending = source.Has<General::AddGarbageToPileSignal>()
                                ? source.Get<General::AddGarbageToPileSignal>().Value
                                : 0;
        // With 20 counted, 12 shown, 2 pending and 3 in flight, extra is 20 - 12 - 2 - 3 = 3.
        // After all 15 are launched the next frame gives 20 - 0 - 2 - 18 = 0, so none is thrown
        // twice. A result of zero or less adds no blocks.
        extra = _gameData->Garbage() - static_cast<int>(pile.Blocks.size()) - pending -
                _flights->PlayerBlocksInFlight;
    }
    const float spacing = _gameData->GetPileConfig(source, *_playerConfig).GarbageSpacing;
    // Taken as a value before ResetPile, after which the extra blocks would start from the bottom
    // slot.
    const Vector3 topSlot = TopSlot(pile) * spacing;

    int launched = 0;
    // Used for shown and extra blocks alike, so that one launch counter runs on across both.
    auto launch = [&](PoolableVisuals& block) {
        // Integer division makes groups of three: blocks 0 to 2 get step 0, 3 to 5 step 1, and
        // block 7 waits 2 x dt.
        const int step = launched++ / BlocksDropAtTime;
        const Vector3 spin = RandomSpin();
        if (Engine::Anim::Animator* animator = base.Animator.Get()) animator->SetTrigger("Open");
        // Raised before any landing, because SellBlock lowers it again and without tweens is
        // called a few lines below.
        if (fromPlayer) ++_flights->PlayerBlocksInFlight;
        Ref<PoolableVisuals> ref = &block;
        if (tweens == nullptr) {
            SellBlock(*_flights, building, ref, fromPlayer);
            return;
        }
        Engine::Scene::Transform& transform = block.GetTransform();
        // The scale and the rotation are joined to the jump and last as long, so the block is sold
        // when all three have ended.
        tweens->CreateSequence()
            .AppendInterval(static_cast<float>(step) * dt)
            .Append(tweens->DoJump(transform, base.GarbageDisposalPosition, BlockJumpPower, 1,
                                   _config->GarbageFlyTime))
            .Join(tweens->DoScale(transform, BlockLandedScale, _config->GarbageFlyTime))
            .Join(tweens->DoLocalRotate(transform, spin, _config->GarbageFlyTime,
                                        Engine::Tween::RotateMode::FullAngle))
            .AppendCallback(
                [flights = std::weak_ptr<Flights>(_flights), building, ref = std::move(ref), fromPlayer] {
                    if (auto alive = flights.lock()) SellBlock(*alive, building, ref, fromPlayer);
                });
    };

    // Each block leaves the pile's list before it is thrown, so an immediate landing can give it
    // to the pool without the pile still pointing at it.
    while (PoolableVisuals* block = PopBlock(pile))
        launch(*block);
    if (extra > 0) {
        const Engine::Scene::GameObject* prefab = _config->GarbageBlockPrefab.Get();
        const PoolableVisuals* blockPrefab =
            prefab != nullptr ? prefab->GetComponent<PoolableVisuals>() : nullptr;
        // Without a template or a pool the extra blocks stay in Garbage and are tried again each
        // frame; the flag keeps the error to one report.
        if (blockPrefab == nullptr || _blocks == nullptr) {
            if (!_reportedNoBlockPrefab) {
                _reportedNoBlockPrefab = true;
                Engine::Core::Log::Error("ResourcesTransferringSystem: GameConfig.GarbageBlockPrefab has no "
                                         "PoolableVisuals; blocks beyond the pile cannot be sold");
            }
        } else {
            // The pile's parent is preferred because topSlot is local to it. Without one the block
            // starts at the carrier's own position.
            Engine::Scene::Transform* parent = pile.BlocksParent.Get();
            const auto* view = source.Has<Modules::ViewHub::SceneView>()
                                   ? source.Get<Modules::ViewHub::SceneView>().Transform.Get()
                                   : nullptr;
            for (int n = 0; n < extra; ++n) {
                PoolableVisuals& block = _blocks->Get(*blockPrefab);
                Engine::Scene::Transform& transform = block.GetTransform();
                if (parent != nullptr) {
                    transform.SetParent(parent, true);
                    // Set after the parenting, since these are coordinates in the parent's space.
                    transform.SetLocalPositionAndRotation(topSlot, Engine::Core::Quaternion::Identity());
                } else if (view != nullptr) {
                    transform.SetPositionAndRotation(view->Position(), Engine::Core::Quaternion::Identity());
                }
                block.GetGameObject().SetActive(true);
                launch(block);
            }
        }
    }
    // The list has been drained, as ResetPile requires, so blocks still pending can be stacked
    // from the first slot.
    ResetPile(pile);
}

void ResourcesTransferringSystem::PileToPile(const TransferResource& transfer, float dt,
                                             Engine::Tween::TweenEngine* tweens) {
    // Launches once per transfer: the Delay and the tag set at the end keep the source from being
    // sent again until Run removes the request.
    const Entity source = transfer.From;
    const Entity destination = transfer.To;
    GarbagePile& from = source.Get<GarbagePile>();
    const GarbagePile& to = destination.Get<GarbagePile>();
    const float spacing = _gameData->GetPileConfig(destination, *_playerConfig).GarbageSpacing;
    // Every block of this run lands on the same slot; each is then replaced by one placed properly.
    const Vector3 landing = CurrentPosition(to) * spacing;
    const Ref<Engine::Scene::Transform> parent = to.BlocksParent;
    // A storage takes only what fits: the rest stays on the bot, which comes back once there is
    // room (its capacity trim would otherwise throw blocks away). The player takes everything.
    int room = std::numeric_limits<int>::max();
    if (destination.Has<General::StorageBuilding>()) {
        // A capacity of 30 with 20 blocks held, 3 pending and 4 flying leaves room for 3. At zero
        // or below nothing is launched.
        room = _gameData->GetPileConfig(destination, *_playerConfig).MaxGarbage - static_cast<int>(to.Blocks.size());
        if (destination.Has<General::AddGarbageToPileSignal>())
            room -= destination.Get<General::AddGarbageToPileSignal>().Value;
        if (destination.Has<General::IncomingBlocks>()) room -= destination.Get<General::IncomingBlocks>().Value;
    }
    const bool fromStorage = source.Has<General::StorageBuilding>();

    int launched = 0;
    // Room is tested before PopBlock, so a block that does not fit is never taken off the source.
    for (; room > 0; --room) {
        PoolableVisuals* block = PopBlock(from);
        if (block == nullptr) break;
        const int step = launched++ / BlocksDropAtTime;
        const Vector3 spin = RandomSpin();
        Ref<PoolableVisuals> ref = block;
        // Reserved at launch, so another carrier arriving during the flight finds the space taken.
        // It must precede LandOnPile, which gives the unit back.
        destination.Get<General::IncomingBlocks>().Value += 1;
        if (fromStorage) ++_gameData->Ledger().BlocksFromStorage;
        if (tweens == nullptr) {
            LandOnPile(*_flights, destination, ref);
            continue;
        }
        Engine::Scene::Transform& transform = block->GetTransform();
        // The block changes parent only when its own step comes, keeping its world position, so
        // that the local jump after it aims at the slot in the destination's space. Both objects
        // are looked up then, as either may have gone while it waited.
        tweens->CreateSequence()
            .AppendInterval(static_cast<float>(step) * dt)
            .AppendCallback([parent = Ref<Engine::Scene::Transform>(parent), ref] {
                Engine::Scene::Transform* under = parent.Get();
                PoolableVisuals* visuals = ref.Get();
                if (under != nullptr && visuals != nullptr) visuals->GetTransform().SetParent(under, true);
            })
            .Append(tweens->DoLocalJump(transform, landing, BlockJumpPower, 1, _config->GarbageFlyTime))
            .Join(tweens->DoLocalRotate(transform, spin, _config->GarbageFlyTime,
                                        Engine::Tween::RotateMode::FullAngle))
            .AppendCallback([flights = std::weak_ptr<Flights>(_flights), destination, ref = std::move(ref)] {
                if (auto alive = flights.lock()) LandOnPile(*alive, destination, ref);
            });
    }
    // Rounds up to whole steps: 7 blocks take (7 + 2) / 3 = 3 steps and a wait of 4 x dt. With
    // nothing launched the wait is still 1 x dt.
    const int steps = (launched + BlocksDropAtTime - 1) / BlocksDropAtTime;
    source.Get<General::Delay>().Value = dt * static_cast<float>(steps + 1);
    // Set together with the Delay, which the Ended filter excludes, so the transfer is closed only
    // after the wait.
    source.Get<General::TransferEndedTag>();
}

void ResourcesTransferringSystem::BuyTile(Entity holder, const TransferResource& transfer,
                                          Engine::Tween::TweenEngine* tweens) {
    const Entity payer = transfer.From;
    const Entity tileEntity = transfer.To;
    General::Tile& tile = tileEntity.Get<General::Tile>();
    // Checked before anything is booked, so neither the cost nor the money can fall below zero
    // here.
    if (tile.Cost <= 0 || _gameData->Money() <= 0) {
        holder.Del<TransferResource>();
        return;
    }

    const Engine::Scene::GameObject* prefab = _config->CoinPrefab.Get();
    const PoolableVisuals* coinPrefab = prefab != nullptr ? prefab->GetComponent<PoolableVisuals>() : nullptr;
    // Both ends serve only the coin's flight; if either is missing, the payment below still goes
    // through.
    const Engine::Scene::Transform* target =
        tileEntity.Has<Modules::ViewHub::SceneView>()
            ? tileEntity.Get<Modules::ViewHub::SceneView>().Transform.Get()
            : nullptr;
    const Engine::Scene::Transform* start = payer.IsAlive() && payer.Has<Modules::ViewHub::SceneView>()
                                                ? payer.Get<Modules::ViewHub::SceneView>().Transform.Get()
                                                : nullptr;
    if (coinPrefab == nullptr || _coins == nullptr) {
        if (!_reportedNoCoinPrefab) {
            _reportedNoCoinPrefab = true;
            Engine::Core::Log::Error(
                "ResourcesTransferringSystem: GameConfig.CoinPrefab has no PoolableVisuals; "
                "tiles are paid without a coin flying");
        }
    } else if (tweens != nullptr && target != nullptr && start != nullptr) {
        // The coin shows the payment; the money and the cost change now, whatever becomes of it.
        PoolableVisuals& coin = _coins->Get(*coinPrefab);
        Engine::Scene::Transform& transform = coin.GetTransform();
        transform.SetPosition(start->Position());
        // Needs the position set just before, as the coin turns toward the tile from where it
        // stands.
        transform.LookAt(*target);
        coin.GetGameObject().SetActive(true);
        // The callback carries its own references instead of Flights: the payment is already
        // booked, so it has only the coin to return, even after Destroy.
        tweens->CreateSequence()
            .Append(tweens->DoJump(transform, target->Position(), CoinJumpPower, 1, CoinFlightTime))
            .AppendCallback([coins = Ref<Pools::CoinsPool>(_coins), ref = Ref<PoolableVisuals>(&coin)] {
                Pools::CoinsPool* pool = coins.Get();
                PoolableVisuals* visuals = ref.Get();
                if (pool != nullptr && visuals != nullptr) pool->ReturnToPool(*visuals);
            });
    }

    // Cost, Money and MoneySpent change by the same single unit within one call, so they agree
    // whenever the call has ended.
    tile.Cost -= 1;
    TileView* view = tile.View.Get();
    if (view != nullptr) view->SetCost(tile.Cost);
    _gameData->SetMoney(_gameData->Money() - 1);
    ++_gameData->Ledger().MoneySpent;

    if (tile.Cost > 0) {
        // Takes the holder out of the transfers filter until the delay is removed, which spaces
        // the single-unit payments.
        holder.Get<General::Delay>().Value = _config->ResourceSpendCooldown;
        return;
    }
    // Reached only when this payment brought the cost to 0, since a tile that began at 0 was
    // turned away at the top.
    tile.State = General::TileState::Ground;
    if (view != nullptr) view->SetState(General::TileState::Ground);
    holder.Del<TransferResource>();
    // Called for its effect: Get adds the signal component to the holder, and the returned value
    // is not needed.
    holder.Get<General::TilePurchasedSignal>();
    if (holder.Has<General::StorageBuilding>()) holder.Get<General::SpawnBotSignal>();
}

} // namespace Modules::Quorvel::Tiles
