#pragma once

#include "engine/core/Vector3.h"
#include "engine/scene/Reflection.h"
#include "src/view_hub/ViewComponent.h"

namespace Modules::Quorvel::Levels {

// On a level's root object, listed by the root's ViewElement: gives the level's entity its
// LevelInfo (the reward for completing it and where the player starts).
class LevelInfoView : public Modules::ViewHub::ViewComponent {
public:
    int Reward = 0;
    Engine::Core::Vector3 PlayerStart{0.0f, 0.0f, -4.0f};

    LevelInfoView() = default;
    LevelInfoView(const LevelInfoView& other)
        : ViewComponent(other), Reward(other.Reward), PlayerStart(other.PlayerStart) {}

    void EntityInit(Engine::Ecs::Entity entity, Engine::Ecs::World& world, bool parentOnScene) override;

    static void Describe(Engine::Scene::TypeDesc<LevelInfoView>& d) {
        d.Field("Reward", &LevelInfoView::Reward).Field("PlayerStart", &LevelInfoView::PlayerStart);
    }
};

} // namespace Modules::Quorvel::Levels
