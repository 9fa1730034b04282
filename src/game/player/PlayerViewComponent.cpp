#include "src/game/player/PlayerViewComponent.h"

#include "engine/core/Log.h"
#include "src/game/general/Components.h"

namespace Modules::Quorvel::Player {

void PlayerViewComponent::EntityInit(Engine::Ecs::Entity ecsEntity, Engine::Ecs::World&, bool) {
    auto& player = ecsEntity.Get<General::PlayerComponent>();
    player.Agent = Agent;
    player.Visuals = Visuals;
    player.WaterParticles = WaterParticles;
    player.Ripples = Ripples;
    player.GroundParticles = GroundParticles;
    // The character cannot move without its agent; the effects are optional.
    if (!Agent)
        Engine::Core::Log::Error("PlayerViewComponent: Agent is not set; the player cannot move", Name());
}

} // namespace Modules::Quorvel::Player
