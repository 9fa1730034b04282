#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/view_hub/SceneView.h"

namespace Modules::Quorvel::Bots {

// Gives every bot that asks (GetNewBotTarget, no Delay) its next destination, each frame:
//   1. the next route point, while any is left (route points come before everything, the storage
//      point included);
//   2. else the target already decided in GetNewBotTarget (the storage point);
//   3. else the position of a random floating piece. A piece the bot cannot reach (its path ends
//      short of it), or one within ClaimRadius of another bot's destination (two bots heading for
//      one place walk into each other), is swapped for another draw, up to MaxDraws draws; the
//      last one stands.
//      With no piece on the water the bot keeps its old destination.
// The destination goes to the agent with the bot configuration's Speed and into BotTargetDEBUG,
// and GetNewBotTarget is removed.
class BotTargetFindingSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    static constexpr int MaxDraws = 4;
    static constexpr float ClaimRadius = 2.0f;

    using Asking =
        Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Bot, General::GarbagePile, General::GetNewBotTarget>,
                               Engine::Ecs::Exc<General::Delay>>;
    using Pieces = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Garbage, Modules::ViewHub::SceneView>>;
    using Targets = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::Bot, General::BotTargetDEBUG>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Shared(_data);
        in.Filter(_asking);
        in.Filter(_pieces);
        in.Filter(_targets);
    }
    void Run() override;

    // Path searches made so far (one per destination given, more for unreachable pieces).
    long long PathQueries() const { return _queries; }

private:
    bool RandomPiece(Engine::Core::Vector3& position);
    // Whether another bot's destination lies within ClaimRadius of `target`.
    bool Claimed(Engine::Ecs::Entity bot, Engine::Core::Vector3 target);

    General::CurrentGameData* _data = nullptr;
    Asking* _asking = nullptr;
    Pieces* _pieces = nullptr;
    Targets* _targets = nullptr;
    long long _queries = 0;
};

} // namespace Modules::Quorvel::Bots
