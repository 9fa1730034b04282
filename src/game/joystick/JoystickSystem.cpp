/*
 * Keeps a gesture's base point and processed input between frames and publishes them through one
 * entity. Run feeds the pointer to Drag, which scales and restricts the offset and hands it to
 * HandleInput for the base shift, dead zone and cap. Snapping is applied on reading, in Horizontal
 * and Vertical, so the stored input stays unsnapped.
 */
#include "src/game/joystick/JoystickSystem.h"

#include <algorithm>
#include <cmath>

namespace Modules::Quorvel::Joystick {

using Engine::Core::Vector2;

namespace {
constexpr float DegreesPerRadian = 57.29578f;
}

void JoystickSystem::Init() {
    _joystickData = _world->NewEntity();
    _joystickData.Get<JoystickData>();
}

void JoystickSystem::Run() {
    const Vector2 pointer = _pointer.Current().Position;
    if (!_up->IsEmpty()) _input = Vector2::Zero();
    // Must precede Drag, so a new press starts with a zero offset instead of one from the old
    // base.
    if (!_down->IsEmpty()) _downPosition = {pointer.x, pointer.y, 0.0f};
    if (!_down->IsEmpty() || !_hold->IsEmpty()) Drag(pointer);

    if (!_joystickData.IsAlive()) return; // someone destroyed it: nothing to write to
    JoystickData& data = _joystickData.Get<JoystickData>();
    data.Input = Direction();
    data.BodyPosition = {_downPosition.x, _downPosition.y};
}

void JoystickSystem::Drag(Vector2 pointerPosition) {
    _input = (pointerPosition - Vector2(_downPosition.x, _downPosition.y)) / _joystickConfig.Radius;
    if (_joystickConfig.axisOptions == AxisOptions::Vertical) _input.x = 0.0f;
    if (_joystickConfig.axisOptions == AxisOptions::Horizontal) _input.y = 0.0f;
    const float magnitude = _input.Magnitude();
    const Vector2 normalised = magnitude > 0.0f ? _input / magnitude : Vector2::Zero();
    HandleInput(magnitude, normalised);
}

void JoystickSystem::HandleInput(float magnitude, Vector2 normalised) {
    // The base follows by the excess over the threshold: with MoveThreshold 1, Radius 100 and
    // magnitude 1.5 it moves 50 pixels towards the finger.
    if (_joystickConfig.isDynamic && magnitude > _joystickConfig.MoveThreshold) {
        const Vector2 step =
            normalised * ((magnitude - _joystickConfig.MoveThreshold) * _joystickConfig.Radius);
        _downPosition.x += step.x;
        _downPosition.y += step.y;
    }
    if (magnitude > _joystickConfig.DeadZone) {
        if (magnitude > 1.0f) _input = normalised;
    } else {
        _input = Vector2::Zero();
    }
}

float JoystickSystem::Horizontal() const {
    return _joystickConfig.SnapX ? SnapFloat(_input.x, AxisOptions::Horizontal) : _input.x;
}

float JoystickSystem::Vertical() const {
    return _joystickConfig.SnapY ? SnapFloat(_input.y, AxisOptions::Vertical) : _input.y;
}

// Both axes use the same angle, which splits the plane into 45-degree sectors: with both snaps on
// and both axes allowed, (0.9, 0.2) lies about 77 degrees from up and gives (1, 0), while (0.6,
// 0.6) at 45 degrees gives (1, 1).
float JoystickSystem::SnapFloat(float value, AxisOptions snapAxis) const {
    if (value == 0.0f) return 0.0f;
    const float sign = value > 0.0f ? 1.0f : -1.0f;
    if (_joystickConfig.axisOptions != AxisOptions::Both) return sign;

    // Angle between the input and straight up, 0 ... 180 degrees.
    const Vector2 up = Vector2::Up();
    const float denominator = std::sqrt(_input.SqrMagnitude() * up.SqrMagnitude());
    float angle = 0.0f;
    if (denominator >= 1e-15f) {
        // Rounding can push the quotient just past 1, where acos has no result.
        const float cosine = std::clamp(Vector2::Dot(_input, up) / denominator, -1.0f, 1.0f);
        angle = std::acos(cosine) * DegreesPerRadian;
    }
    switch (snapAxis) {
    case AxisOptions::Horizontal:
        return angle < 22.5f || angle > 157.5f ? 0.0f : sign;
    case AxisOptions::Vertical:
        return angle > 67.5f && angle < 112.5f ? 0.0f : sign;
    default:
        return value;
    }
}

} // namespace Modules::Quorvel::Joystick
