#pragma once

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "src/game/joystick/JoystickConfig.h"
#include "src/game/joystick/JoystickData.h"
#include "src/user_input/PointerTags.h"
#include "src/user_input/PrimaryPointer.h"

namespace Modules::Quorvel::Joystick {

// Turns the pointer signals and the pointer's screen position into the one JoystickData. Runs in
// every game state, right before JoystickPanelDrawer.
//
// Each frame: a release zeroes the input; a press puts the base under the finger; a press or a hold
// drags (offset from the base in radii, axis restriction, dead zone, saturation at one radius, the
// dynamic base); then JoystickData gets (Horizontal, Vertical) and the base position. Between
// gestures the output repeats the last value, which is zero after a release.
class JoystickSystem final : public Engine::Ecs::IEcsInitSystem, public Engine::Ecs::IEcsRunSystem {
public:
    using UpFilter = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Modules::UserInput::OnScreenTapUp>>;
    using DownFilter = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Modules::UserInput::OnScreenTapDown>>;
    using HoldFilter = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Modules::UserInput::OnScreenHold>>;

    // The config is copied: assets are read-only while the game runs.
    JoystickSystem(const JoystickConfig& joystickConfig, Modules::UserInput::PrimaryPointer pointer)
        : _joystickConfig(joystickConfig), _pointer(pointer) {}

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_up);
        in.Filter(_down);
        in.Filter(_hold);
        in.World(_world);
    }
    void Init() override;
    void Run() override;

    // The output: the processed input, each axis snapped when its snap is on.
    float Horizontal() const;
    float Vertical() const;
    Engine::Core::Vector2 Direction() const { return {Horizontal(), Vertical()}; }
    // The base position, screen pixels (z is 0).
    Engine::Core::Vector3 DownPosition() const { return _downPosition; }
    Engine::Ecs::Entity DataEntity() const { return _joystickData; }

private:
    void Drag(Engine::Core::Vector2 pointerPosition);
    void HandleInput(float magnitude, Engine::Core::Vector2 normalised);
    float SnapFloat(float value, AxisOptions snapAxis) const;

    UpFilter* _up = nullptr;
    DownFilter* _down = nullptr;
    HoldFilter* _hold = nullptr;
    Engine::Ecs::World* _world = nullptr;
    JoystickConfig _joystickConfig;
    Modules::UserInput::PrimaryPointer _pointer;
    Engine::Ecs::Entity _joystickData;
    Engine::Core::Vector2 _input;
    Engine::Core::Vector3 _downPosition;
};

} // namespace Modules::Quorvel::Joystick
