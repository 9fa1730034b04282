/*
 * Turns steering directions and taps into touch events that share one finger id. The down flag
 * pairs each press with a release: the first Steer only presses, later ones drag, and Lift does
 * nothing when the finger is already up.
 */
#include "src/game/autoplay/VirtualFinger.h"

namespace Modules::Quorvel::Autoplay {

using Engine::Core::Vector2;
using Engine::Platform::InputEvent;
using Engine::Platform::InputEventKind;

namespace {

// The autoplay's own finger id, apart from the first real finger (0).
constexpr std::int64_t FingerId = 7;

void Send(Engine::Platform::InputSink& sink, InputEventKind kind, Vector2 position) {
    InputEvent event;
    event.Kind = kind;
    event.Position = position;
    event.FingerId = FingerId;
    sink.Apply(event);
}

} // namespace

Vector2 VirtualFinger::RestPoint(Engine::Platform::ScreenSize screen) {
    return {0.5f * static_cast<float>(screen.Width), 0.3f * static_cast<float>(screen.Height)};
}

void VirtualFinger::Steer(Vector2 direction, Vector2 rest, float radius, Engine::Platform::InputSink& sink) {
    if (!_down) {
        // The press frame gives no input yet: the joystick puts its base under the finger.
        _down = true;
        _base = rest;
        _position = rest;
        Send(sink, InputEventKind::TouchDown, _position);
        return;
    }
    const float length = direction.Magnitude();
    // With radius 100 and direction (3, 4), the length is 5, the factor 90 / 5 = 18 and the offset
    // (54, 72), which is 90 from the base. Zero length is handled apart to avoid dividing by it.
    const Vector2 next = length > 0.0f ? _base + direction * (Reach * radius / length) : _base;
    if (next == _position) return;
    _position = next;
    Send(sink, InputEventKind::TouchMove, _position);
}

void VirtualFinger::Press(Vector2 at, Engine::Platform::InputSink& sink) {
    // Ends a running drag first, so the same id never goes down twice in a row.
    Lift(sink);
    _down = true;
    _base = at;
    _position = at;
    Send(sink, InputEventKind::TouchDown, at);
}

void VirtualFinger::Lift(Engine::Platform::InputSink& sink) {
    if (!_down) return;
    _down = false;
    Send(sink, InputEventKind::TouchUp, _position);
}

} // namespace Modules::Quorvel::Autoplay
