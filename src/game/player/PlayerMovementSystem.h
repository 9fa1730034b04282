#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "src/game/general/Components.h"
#include "src/game/general/PileConfig.h"
#include "src/game/joystick/JoystickData.h"
#include "src/root_ecs/TimeService.h"
#include "src/view_hub/SceneView.h"

namespace Modules::Quorvel::Player {

// Steers the player's navigation agent directly by the joystick, every rendered frame and in every
// game state (the eighth game system, after the joystick's):
//   1. effects, from the agent's velocity of the previous frame: grounded, the ripples are hidden,
//      the spray stops and the dust plays while moving; afloat, the ripples show, the dust stops and
//      the spray plays while moving (play and stop include child effects);
//   2. the agent's velocity becomes Speed × (Input.x, 0, Input.y) - no acceleration, so a released
//      joystick stops the character in the same frame - and, while there is input, its transform
//      turns towards the direction of travel by a fraction 8 × DeltaTime (at most all) of the
//      remaining angle.
// Joystick x drives world x, joystick y world z.
class PlayerMovementSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    static constexpr float TurnRate = 8.0f; // share of the remaining turn per second

    using Joysticks = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Joystick::JoystickData>>;
    using Players =
        Engine::Ecs::EcsFilter<Engine::Ecs::Inc<General::PlayerComponent, Modules::ViewHub::SceneView>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_joystick);
        in.Filter(_player);
        in.Shared(_playerConfig);
        in.Shared(_timeService);
    }
    void Run() override;

private:
    void UpdateEffects(int player);
    void Move(const Joystick::JoystickData& joystick, int player);

    Joysticks* _joystick = nullptr;
    Players* _player = nullptr;
    const General::PileConfig* _playerConfig = nullptr;
    const Modules::RootEcs::TimeService* _timeService = nullptr;
};

} // namespace Modules::Quorvel::Player
