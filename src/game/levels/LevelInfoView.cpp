/*
 * Copies the level's authored values into its LevelInfo, raising a negative Reward to 0, so -5
 * pays nothing.
 */
#include "src/game/levels/LevelInfoView.h"

#include "src/game/levels/LevelComponents.h"

namespace Modules::Quorvel::Levels {

void LevelInfoView::EntityInit(Engine::Ecs::Entity entity, Engine::Ecs::World&, bool) {
    LevelInfo& info = entity.Get<LevelInfo>();
    info.Reward = Reward < 0 ? 0 : Reward;
    info.PlayerStart = PlayerStart;
}

} // namespace Modules::Quorvel::Levels
