/*
 * Turns each pending destination request into one point, hands it to the bot's agent and records
 * it in BotTargetDEBUG, the record that Claimed compares later draws with. Route points and
 * decided targets are taken as they are; only randomly drawn pieces are checked for reach and for
 * rivals.
 */
#include "src/game/bots/BotTargetFindingSystem.h"

#include <cmath>

#include "engine/nav/NavAgent.h"
#include "src/game/general/Extensions.h"

namespace Modules::Quorvel::Bots {

using Engine::Core::Vector3;
using Engine::Ecs::Entity;

// On false, position is left untouched. Run relies on this: when a redraw fails, target still
// holds the piece the agent was last sent to.
bool BotTargetFindingSystem::RandomPiece(Vector3& position) {
    const Entity piece = General::Extensions::GetRandomEntity(*_pieces);
    if (!piece.IsAlive()) return false;
    const Engine::Scene::Transform* transform = piece.Get<Modules::ViewHub::SceneView>().Transform.Get();
    if (transform == nullptr) return false;
    position = transform->Position();
    return true;
}

// Measures on the ground plane, so height is ignored, and the limit itself is free: offsets of 1
// and 1 in x and z give about 1.41 and claim the target, while 2 and 0 give exactly 2 and do not.
bool BotTargetFindingSystem::Claimed(Entity bot, Vector3 target) {
    for (int i : *_targets) {
        const Entity other = _targets->GetEntity(i);
        // The bot's own record from its previous request is still in the filter; without this skip
        // it would rule out pieces near its old destination.
        if (other == bot) continue;
        const Vector3 theirs = _targets->Get<General::BotTargetDEBUG>(i).Target;
        if (std::hypot(theirs.x - target.x, theirs.z - target.z) < ClaimRadius) return true;
    }
    return false;
}

void BotTargetFindingSystem::Run() {
    if (_asking->IsEmpty()) return;
    const float speed = _data->CurrentBotConfig().Speed;
    for (int i : *_asking) {
        const Entity entity = _asking->GetEntity(i);
        General::Bot& bot = _asking->Get<General::Bot>(i);
        const General::GetNewBotTarget& asked = _asking->Get<General::GetNewBotTarget>(i);
        Engine::Nav::NavAgent* agent = bot.Agent.Get();

        Vector3 target;
        bool piece = false;
        if (!bot.PathPoints.empty()) {
            target = bot.PathPoints.front();
            // Each point is removed as it is handed out, so the route is walked once.
            bot.PathPoints.pop_front();
        } else if (asked.Target) {
            target = *asked.Target;
        } else if (RandomPiece(target)) {
            piece = true;
        } else {
            // Neither the agent nor BotTargetDEBUG has been touched yet, so the old destination
            // stays in force.
            entity.Del<General::GetNewBotTarget>();
            continue;
        }

        if (agent != nullptr) {
            agent->Speed = speed;
            ++_queries;
            bool found = agent->SetDestination(target);
            // A piece out of reach: the bot would only walk to the nearest point and stand there. A
            // piece another bot is heading for: the two would walk into each other on the way.
            for (int draw = 1; piece && draw < MaxDraws; ++draw) {
                // The first draw counts as number one, so with MaxDraws at 4 there are at most
                // three redraws. The path status is consulted only after a successful
                // SetDestination; a failed one does not count as partial.
                const bool partial = found && agent->PathStatus() == Engine::Nav::NavPathStatus::Partial;
                if (!partial && !Claimed(entity, target)) break;
                if (!RandomPiece(target)) break;
                ++_queries;
                found = agent->SetDestination(target);
            }
        }
        // Written after the redraws, so the record matches the last point given to the agent. It
        // is also written when the bot has no live agent.
        entity.Get<General::BotTargetDEBUG>().Target = target;
        entity.Del<General::GetNewBotTarget>();
    }
}

} // namespace Modules::Quorvel::Bots
