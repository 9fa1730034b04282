#include "src/game/bots/BotTargetFindingSystem.h"

#include "engine/nav/NavAgent.h"
#include "src/game/general/Extensions.h"

namespace Modules::Quorvel::Bots {

using Engine::Core::Vector3;
using Engine::Ecs::Entity;

bool BotTargetFindingSystem::RandomPiece(Vector3& position) {
    const Entity piece = General::Extensions::GetRandomEntity(*_pieces);
    if (!piece.IsAlive()) return false;
    const Engine::Scene::Transform* transform = piece.Get<Modules::ViewHub::SceneView>().Transform.Get();
    if (transform == nullptr) return false;
    position = transform->Position();
    return true;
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
            bot.PathPoints.pop_front();
        } else if (asked.Target) {
            target = *asked.Target;
        } else if (RandomPiece(target)) {
            piece = true;
        } else {
            entity.Del<General::GetNewBotTarget>();
            continue;
        }

        if (agent != nullptr) {
            agent->Speed = speed;
            ++_queries;
            bool found = agent->SetDestination(target);
            // A piece out of reach: the bot would only walk to the nearest point and stand there.
            for (int draw = 1; piece && found && draw < MaxDraws &&
                               agent->PathStatus() == Engine::Nav::NavPathStatus::Partial;
                 ++draw) {
                if (!RandomPiece(target)) break;
                ++_queries;
                found = agent->SetDestination(target);
            }
        }
        entity.Get<General::BotTargetDEBUG>().Target = target;
        entity.Del<General::GetNewBotTarget>();
    }
}

} // namespace Modules::Quorvel::Bots
