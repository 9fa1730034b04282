#pragma once

#include <vector>

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/tween/TweenHandle.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/general/GameConfig.h"
#include "src/game/general/PileConfig.h"
#include "src/physics_bridge/ContactComponents.h"
#include "src/view_hub/SceneView.h"

namespace Engine::Scene {
class Runtime;
}

namespace Modules::Quorvel::General {

// Vacuums up the pieces a collector (the player or a bot) touched this frame, in filter order.
// For a piece whose Triggered.Other is a live collector that is not full:
//   - it flies to where the touching collider is now (it does not follow afterwards), shrinking
//     uniformly to GarbageScaleMultiplier, both over GarbageToVacuumTravelTime seconds;
//   - the collector's GarbageCollected counts it, and the piece counts as collected in the ledger;
//   - an animal in it is freed: trigger "Free", its animator's object detached into the world,
//     its Help hidden;
//   - every GarbagePerBlock-th piece completes a block: GarbageCollected goes, the collector's
//     AddGarbageToPileSignal grows by one now (GarbagePileSystem places the block this frame), and
//     when the flight ends the player's CurrentGameData Garbage grows by one (haptics, counters);
//   - the piece loses Garbage and gets a DestroyTag for the flight's time.
// A full collector leaves the piece on the water, untouched, for a later contact.
//
// Full: a bot (anyone without PlayerComponent) when its pile's blocks, with the blocks already
// asked for this frame, reach the bot configuration's MaxGarbage (no pile: never full); the player
// when either its counted Garbage or its pile's blocks (with those asked for this frame) reach the
// player configuration's MaxGarbage. Counting the pile keeps the player from overfilling while a
// completing piece is in flight, so the capacity trim never throws away a block that Garbage
// counts.
//
// Needs the Runtime injected (for its TweenEngine). Flights still pending when the system is
// destroyed are killed, so no callback reaches the game data after the group is gone.
class GarbageCollectionSystem final : public Engine::Ecs::IEcsRunSystem,
                                      public Engine::Ecs::IEcsDestroySystem {
public:
    static constexpr const char* FreeTrigger = "Free";

    using Touched = Engine::Ecs::EcsFilter<
        Engine::Ecs::Inc<Garbage, Modules::ViewHub::SceneView, Modules::PhysicsBridge::Triggered>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Shared(_data);
        in.Shared(_config);
        in.Shared(_playerConfig);
        in.Shared(_runtime);
        in.Filter(_filter);
    }
    void Run() override;
    void Destroy() override;

    // Whether `collector` may take no more (see above).
    bool GarbageCapReached(Engine::Ecs::Entity collector) const;

private:
    void Collect(int index, Engine::Ecs::Entity collector);
    void TrackCompletion(Engine::Tween::SequenceHandle flight);

    CurrentGameData* _data = nullptr;
    GameConfig* _config = nullptr;
    PileConfig* _playerConfig = nullptr;
    Engine::Scene::Runtime* _runtime = nullptr;
    Touched* _filter = nullptr;
    // Flights whose end still raises Garbage; pruned as they end.
    std::vector<Engine::Tween::SequenceHandle> _completions;
    bool _reportedNoTweens = false;
};

} // namespace Modules::Quorvel::General
