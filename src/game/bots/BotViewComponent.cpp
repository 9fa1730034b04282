/*
 * Fills the spawned entity's Bot from the references set on the template and files its first
 * destination request.
 */
#include "src/game/bots/BotViewComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/game/general/Components.h"

namespace Modules::Quorvel::Bots {

void BotViewComponent::EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World&, bool) {
    auto& bot = ecsEntity.Get<General::Bot>();
    bot.PathPoints.clear();
    for (const auto& point : PathPoints) {
        Engine::Scene::Transform* transform = point.Get();
        // A dead point is left out; the remaining ones keep their order.
        if (transform == nullptr) continue;
        bot.PathPoints.push_back(transform->Position());
        transform->SetParent(nullptr, true);
    }
    // These are handed over unchecked; only the agent is tested below, and without one the bot
    // still gets its request.
    bot.Agent = Agent;
    bot.Visuals = Visuals;
    bot.WaterParticles = WaterParticles;
    bot.Ripples = Ripples;
    bot.GroundParticles = GroundParticles;
    ecsEntity.Get<General::GetNewBotTarget>();
    if (Engine::Nav::NavAgent* agent = Agent.Get()) {
        // The upper bound is exclusive, hence the + 1: Range(10, 100) can yield 99.
        agent->AvoidancePriority = Engine::Core::Random::Range(MinPriority, MaxPriority + 1);
    } else {
        Engine::Core::Log::Error("BotViewComponent: Agent is not set; the bot cannot move", Name());
    }
}

} // namespace Modules::Quorvel::Bots
