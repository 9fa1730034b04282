/*
 * Folds input events into one pointer, a list of pressed keys and a quit flag. The current owner
 * decides whose events count: a press is taken only while nobody owns the pointer, and a release
 * only from its owner. BeginFrame has to run before a frame's events, or the last frame's edges
 * would show again.
 */
#include "engine/platform/InputMapper.h"

namespace Engine::Platform {

void InputMapper::BeginFrame() {
    _state.Pointer.Pressed = false;
    _state.Pointer.Released = false;
    _state.KeysPressed.clear();
}

void InputMapper::Press(Core::Vector2 position, bool touch) {
    _state.Pointer.Pressed = true;
    _state.Pointer.Held = true;
    _state.Pointer.Position = position;
    _state.Pointer.IsTouch = touch;
}

void InputMapper::Release(Core::Vector2 position) {
    // Pressed is left alone, so a tap that starts and ends within one frame shows both edges with
    // Held false.
    _state.Pointer.Released = true;
    _state.Pointer.Held = false;
    _state.Pointer.Position = position;
    _owner = Owner::None;
}

void InputMapper::ReleasePointer() {
    // Focus and background events are not read for a position, so the pointer lifts where it last
    // was.
    if (_owner != Owner::None) Release(_state.Pointer.Position);
}

void InputMapper::Apply(const InputEvent& event) {
    switch (event.Kind) {
    case InputEventKind::MouseDown:
        if (event.FromTouch || _owner != Owner::None) return;
        _owner = Owner::Mouse;
        Press(event.Position, false);
        return;
    case InputEventKind::MouseUp:
        if (event.FromTouch || _owner != Owner::Mouse) return;
        Release(event.Position);
        return;
    case InputEventKind::MouseMove:
        // Hovering moves the reported position too, as desktop engines do; a finger's gesture
        // keeps its own position.
        if (event.FromTouch || _owner == Owner::Finger) return;
        _state.Pointer.Position = event.Position;
        return;
    case InputEventKind::TouchDown:
        if (_owner != Owner::None) return;
        _owner = Owner::Finger;
        _finger = event.FingerId;
        Press(event.Position, true);
        return;
    case InputEventKind::TouchMove:
        // With finger 7 down, a second finger 9 was refused at its press, so its moves and its
        // lift must not disturb the gesture.
        if (_owner == Owner::Finger && event.FingerId == _finger) _state.Pointer.Position = event.Position;
        return;
    case InputEventKind::TouchUp:
    case InputEventKind::TouchCancel:
        if (_owner == Owner::Finger && event.FingerId == _finger) Release(event.Position);
        return;
    case InputEventKind::Key:
        if (event.Key.empty()) return;
        _state.KeysPressed.push_back(event.Key);
        // The quit keys are also listed in KeysPressed.
        if (SameKeyName(event.Key, "Escape") || SameKeyName(event.Key, "AC Back"))
            _state.QuitRequested = true;
        return;
    case InputEventKind::FocusLost:
    case InputEventKind::EnterBackground:
        ReleasePointer();
        return;
    case InputEventKind::FocusGained:
    case InputEventKind::EnterForeground:
        return;
    case InputEventKind::Quit:
        _state.QuitRequested = true;
        return;
    }
}

} // namespace Engine::Platform
