#pragma once
// The automatic player (the game binary's --autoplay): an input source for the platform that
// plays a round like a person with one finger on the joystick. Each poll it reads the game's world
// (FieldView), lets the brain choose a target (AutoplayBrain) and steers towards it by dragging in
// the screen direction in which the main camera shows the target from the player; it lifts the
// finger where it has to stand. At a storage it taps the panel's buttons where the main camera
// shows them (down in one poll, up in the next: a click). It never writes to the game: all it does
// goes through the pointer.
//
//   Autoplay autoplay(runtime);
//   platform.SetInputSource(&autoplay); // before the first frame; SetInputSource(nullptr) before it goes
//
// Deterministic: it reads only game time and the world, so the same seed and frame time give the
// same run.

#include <cstdint>

#include "engine/platform/InputSource.h"
#include "engine/scene/Ref.h"
#include "src/game/autoplay/AutoplayBrain.h"
#include "src/game/autoplay/FieldView.h"
#include "src/game/autoplay/VirtualFinger.h"

namespace Engine::Scene {
class Runtime;
}
namespace Modules::RootEcs {
class EcsStartup;
}
namespace Modules::Quorvel::App {
class GIProvider;
}

namespace Modules::Quorvel::Autoplay {

class Autoplay final : public Engine::Platform::InputSource {
public:
    // Joystick radius (pixels) when the game names none.
    static constexpr float DefaultRadius = 128.0f;
    // A completed level's screen is looked at this long (game seconds) before "Next" is tapped.
    static constexpr double NextAfterSeconds = 1.5;

    explicit Autoplay(Engine::Scene::Runtime& runtime, BrainTuning tuning = {});

    void Poll(std::int64_t poll, Engine::Platform::InputSink& sink) override;

    const AutoplayBrain& Brain() const { return _brain; }
    const FieldView& View() const { return _view; }
    const VirtualFinger& Finger() const { return _finger; }
    // Taps on the storage panel's buttons so far.
    std::int64_t Taps() const { return _taps; }
    // Goals begun, by kind (Idle not counted).
    std::int64_t GoalsBegun(Goal goal) const { return _begun[static_cast<int>(goal)]; }

private:
    Engine::Ecs::World* FindWorld();
    App::GIProvider* FindProvider();
    // While a completed level's screen is up: waits, then taps its "Next" where the screen shows
    // it. False when no level is complete (play goes on).
    bool PressNext(Engine::Platform::InputSink& sink);

    Engine::Scene::Runtime& _runtime;
    AutoplayBrain _brain;
    VirtualFinger _finger;
    FieldView _view;
    Engine::Scene::Ref<Modules::RootEcs::EcsStartup> _root;
    Engine::Scene::Ref<App::GIProvider> _provider;
    Goal _lastGoal = Goal::Idle;
    Engine::Ecs::Entity _lastSubject;
    std::int64_t _begun[5] = {};
    std::int64_t _taps = 0;
    bool _tapping = false; // a tap on a panel button is down: lift it at the next poll
};

} // namespace Modules::Quorvel::Autoplay
