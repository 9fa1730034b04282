#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "src/game/bots/BotWatch.h"
#include "src/game/bots/StorageRoom.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/root_ecs/TimeService.h"
#include "src/view_hub/SceneView.h"

namespace Modules::Quorvel::Bots {

// Walks the bots through their cycle, each frame. For every bot with a pile that is not waiting
// for a destination:
//   1. effects: on ground no ripples, no spray, dust while moving; on water ripples, no dust, spray
//      while moving ("moving": the agent's velocity is not zero);
//   2. arrived (remaining distance within the stopping distance) and not going to the storage:
//      asks for a new destination;
//   3. full (its blocks reach the bot configuration's MaxGarbage), not going to or unloading at a
//      storage, and at most one bot on its way to a storage: a random storage with room
//      (StorageRoom) gets it: GoesToStorage, and a destination StoragePointRadius from the
//      storage's centre in a random direction. A storage without room gets nobody; the full bot
//      keeps wandering from piece to piece until a later frame finds room;
//   4. stood still (within StuckDistance) for StuckSeconds while it has somewhere to go: asks for a
//      new destination (a fresh storage point when it is going to the storage), so a bot whose way
//      is blocked tries another.
// Then every bot going to a storage whose destination is set: once its remaining distance is
// within the stopping distance, or it is within UnloadDistance of the storage's centre on the
// ground plane, it throws its pile into the storage (TransferResource bot -> storage) and is no
// longer going there. A bot whose storage is gone stops going there.
//
// At most MaxBotsToStorage bots are on their way to the storages at any time.
class BotStateSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    static constexpr float StoragePointRadius = 3.5f;
    static constexpr float UnloadDistance = 4.0f;
    static constexpr int MaxBotsToStorage = 2;
    static constexpr float StuckSeconds = 3.0f;
    static constexpr float StuckDistance = 0.75f;

    using Walking = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Bot, General::GarbagePile>,
                                           Engine::Ecs::Exc<General::GetNewBotTarget>>;
    using Going =
        Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Bot, General::GoesToStorage>,
                               Engine::Ecs::Exc<General::GetNewBotTarget, General::TransferResource>>;
    using AllGoing = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Bot, General::GoesToStorage>>;
    using Storages = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::StorageBuilding>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Shared(_data);
        in.Shared(_time);
        in.Filter(_walking);
        in.Filter(_going);
        in.Filter(_allGoing);
        in.Filter(_storages);
        in.Filter(_carriers);
    }
    void Run() override;

private:
    void SendToStorage(Engine::Ecs::Entity bot, Engine::Ecs::Entity storage);
    // Step 4; true when the bot was given a new destination.
    bool Watch(Engine::Ecs::Entity bot, Engine::Core::Vector3 position, bool underway, float dt);

    General::CurrentGameData* _data = nullptr;
    Modules::RootEcs::TimeService* _time = nullptr;
    Walking* _walking = nullptr;
    Going* _going = nullptr;
    AllGoing* _allGoing = nullptr;
    Storages* _storages = nullptr;
    Carriers* _carriers = nullptr;
};

// The storage's centre, or false when it is not shown by a live scene object.
bool StoragePosition(Engine::Ecs::Entity storage, Engine::Core::Vector3& position);

} // namespace Modules::Quorvel::Bots
