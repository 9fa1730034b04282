#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "src/event_group/StateTags.h"
#include "src/game/joystick/JoystickConfig.h"
#include "src/game/joystick/JoystickData.h"
#include "src/game/joystick/JoystickPanel.h"
#include "src/user_input/PointerTags.h"

namespace Modules::Quorvel::Joystick {

// Draws the joystick on its panel while the game is in the game-play state (outside it, does
// nothing: the body keeps whatever visibility it had). Per panel and joystick, each frame: a press
// shows the body under the finger; a hold with the body hidden shows it too (a hold that began
// outside game play); the handle goes to Input x Radius x HandleRange; a dynamic base moves the
// frame to the base position; a release hides the body.
class JoystickPanelDrawer final : public Engine::Ecs::IEcsRunSystem {
public:
    using ViewFilter = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<JoystickPanelView>>;
    using JoystickFilter = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<JoystickData>>;
    using GameplayFilter = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Modules::EventGroup::GamePlayState>>;
    using UpFilter = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Modules::UserInput::OnScreenTapUp>>;
    using DownFilter = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Modules::UserInput::OnScreenTapDown>>;
    using HoldFilter = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Modules::UserInput::OnScreenHold>>;

    explicit JoystickPanelDrawer(const JoystickConfig& joystickConfig) : _joystickConfig(joystickConfig) {}

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_view);
        in.Filter(_joystick);
        in.Filter(_gameplay);
        in.Filter(_up);
        in.Filter(_down);
        in.Filter(_hold);
    }
    void Run() override;

private:
    ViewFilter* _view = nullptr;
    JoystickFilter* _joystick = nullptr;
    GameplayFilter* _gameplay = nullptr;
    UpFilter* _up = nullptr;
    DownFilter* _down = nullptr;
    HoldFilter* _hold = nullptr;
    JoystickConfig _joystickConfig;
};

} // namespace Modules::Quorvel::Joystick
