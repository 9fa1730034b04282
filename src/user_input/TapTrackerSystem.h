#pragma once

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "src/user_input/PointerTags.h"
#include "src/user_input/PrimaryPointer.h"

namespace Modules::UserInput {

// Turns the primary pointer into the three signal tags, once per rendered frame:
//   1. every OnScreenTapUp goes; a release this frame makes a new one;
//   2. a press this frame makes an OnScreenTapDown unless one exists; otherwise an existing one
//      goes (so a press seen right after another press gives no down signal);
//   3. held: an OnScreenHold unless one exists; not held: every OnScreenHold goes.
// Each signal is thus seen exactly once by every other system: those after this one in the same
// frame, those before it in the next.
class TapTrackerSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    using UpFilter = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<OnScreenTapUp>>;
    using DownFilter = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<OnScreenTapDown>>;
    using HoldFilter = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<OnScreenHold>>;

    explicit TapTrackerSystem(PrimaryPointer pointer) : _pointer(pointer) {}

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_up);
        in.Filter(_down);
        in.World(_ecsWorld);
        in.Filter(_filter);
    }
    void Run() override;

private:
    PrimaryPointer _pointer;
    UpFilter* _up = nullptr;
    DownFilter* _down = nullptr;
    Engine::Ecs::World* _ecsWorld = nullptr;
    HoldFilter* _filter = nullptr;
};

} // namespace Modules::UserInput
