/*
 * Plays the game through the pointer alone, turning the brain's orders into presses, drags and
 * lifts. Each Poll refreshes the view of the world, then releases a tap still held down, then
 * deals with a completed level, and only after that asks the brain for an order. That order of
 * checks matters, since a tap needs its release in the poll after its press, before anything else
 * moves the finger.
 */
#include "src/game/autoplay/Autoplay.h"

#include "engine/camera/Camera.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "src/game/app/GIProvider.h"
#include "src/game/levels/LevelComponents.h"
#include "src/game/levels/NextLevelButton.h"
#include "src/root_ecs/EcsStartup.h"

namespace Modules::Quorvel::Autoplay {

using Engine::Core::Vector2;
using Engine::Core::Vector3;

Autoplay::Autoplay(Engine::Scene::Runtime& runtime, BrainTuning tuning) : _runtime(runtime), _brain(tuning) {}

// The scene is searched only while the stored reference yields nothing. The result is also null
// while the root exists but is not running, and Poll then lifts the finger and waits.
Engine::Ecs::World* Autoplay::FindWorld() {
    if (_root.Get() == nullptr) _root.Set(_runtime.FindObjectOfType<Modules::RootEcs::EcsStartup>());
    auto* root = _root.Get();
    return root != nullptr && root->IsRunning() ? root->GetWorld() : nullptr;
}

App::GIProvider* Autoplay::FindProvider() {
    if (_provider.Get() == nullptr) _provider.Set(_runtime.FindObjectOfType<App::GIProvider>());
    return _provider.Get();
}

namespace {

// The screen direction of `to` seen from `from` through `camera`; the ground direction (x, z)
// when there is no camera or either point lies behind it.
Vector2 ScreenDirection(const Engine::Camera::Camera* camera, Vector3 from, Vector3 to) {
    if (camera != nullptr) {
        const Vector3 a = camera->WorldToScreenPoint(from);
        const Vector3 b = camera->WorldToScreenPoint(to);
        // The difference is not normalised: points at (400, 300) and (460, 380) give (60, 80).
        if (a.z > 0.0f && b.z > 0.0f) return {b.x - a.x, b.y - a.y};
    }
    return {to.x - from.x, to.z - from.z};
}

} // namespace

bool Autoplay::PressNext(Engine::Platform::InputSink& sink) {
    // A completed level shows its screen; "Next" is tapped once it has been up for a moment.
    const auto* status = _runtime.Services().Get<Levels::LevelStatus>();
    // False is returned only here. Every later path returns true, which keeps the brain from
    // steering while the completed level's screen is up.
    if (status == nullptr || !status->Spawned || !status->Complete) return false;
    // With a level completed at 20.0 s, polls before 21.5 s just keep the finger up.
    if (_runtime.GetClock().TimeAsDouble() - status->CompletedAt < NextAfterSeconds) {
        _finger.Lift(sink);
        return true;
    }
    const auto* next = _runtime.FindObjectOfType<Levels::NextLevelButton>();
    const Engine::Ui::Button* button = next != nullptr ? next->GetButton() : nullptr;
    const auto* rect =
        button != nullptr ? button->GetGameObject().GetComponent<Engine::Ui::RectTransform>() : nullptr;
    // No area results from a missing button, one that cannot be pressed yet, or a rectangle that
    // is not on offer; the next poll tries again.
    const auto area = rect != nullptr && button->IsInteractable() ? rect->ScreenRect() : std::nullopt;
    if (!area) {
        _finger.Lift(sink);
        return true;
    }
    const Vector2 centre = (area->Min() + area->Max()) * 0.5f;
    _finger.Press(centre, sink);
    // Shares the release path with the storage buttons, but is not counted in _taps.
    _tapping = true;
    return true;
}

void Autoplay::Poll(std::int64_t, Engine::Platform::InputSink& sink) {
    Engine::Ecs::World* world = FindWorld();
    if (world == nullptr) {
        _finger.Lift(sink);
        return;
    }
    const auto* data = _runtime.Services().Get<General::CurrentGameData>();
    const App::GIProvider* provider = FindProvider();
    // Defaults for a provider or configuration that is not there, so the view and the steering
    // still have usable numbers.
    int capacity = General::PileConfig{}.MaxGarbage;
    float radius = DefaultRadius;
    if (provider != nullptr) {
        if (const auto* player = provider->PlayerConfig.Get()) capacity = player->MaxGarbage;
        if (const auto* joystick = provider->JoystickConfig.Get()) radius = joystick->Radius;
    }
    // Read before the tap is released, so View() is current even after a poll that only lifts the
    // finger.
    ReadField(*world, data, capacity, _view);

    if (_tapping) {
        // The tap's release, where it went down: the click lands in this frame.
        _tapping = false;
        _finger.Lift(sink);
        return;
    }
    if (PressNext(sink)) return;
    const Order order = _brain.Think(_view, _runtime.GetClock().TimeAsDouble());
    // A goal counts as begun when its kind or its subject changes. Idle is remembered but not
    // counted, so returning from Idle to the same subject counts once more.
    if (order.Kind != _lastGoal || !(order.Subject == _lastSubject)) {
        if (order.Kind != Goal::Idle) ++_begun[static_cast<int>(order.Kind)];
        _lastGoal = order.Kind;
        _lastSubject = order.Subject;
    }
    const auto* camera = Engine::Camera::Camera::Main(_runtime);
    if (order.Button != Press::None && camera != nullptr) {
        // The brain sets a button only after finding this storage in the same view, so the lookup
        // cannot come back null here.
        const StorageSight* storage = _view.FindStorage(order.Subject);
        const Vector3 button = order.Button == Press::Bot ? storage->BotButton : storage->UpgradeButton;
        const Vector3 screen = camera->WorldToScreenPoint(button);
        // A button behind the camera cannot be tapped. Button orders are given only while
        // standing, so the code falls through to the lift below.
        if (screen.z > 0.0f) {
            _finger.Press({screen.x, screen.y}, sink);
            _tapping = true;
            ++_taps;
            return;
        }
    }
    if (!order.Move) {
        _finger.Lift(sink);
        return;
    }
    Engine::Platform::ScreenSize screen;
    if (camera != nullptr) screen = {camera->PixelWidth(), camera->PixelHeight()};
    _finger.Steer(ScreenDirection(camera, _view.Player, order.Target), VirtualFinger::RestPoint(screen),
                  radius, sink);
}

} // namespace Modules::Quorvel::Autoplay
