#pragma once
// Turns input events into the frame's InputState. One primary pointer: the first finger down owns
// it until it lifts (other fingers are ignored meanwhile), and the left mouse button feeds it the
// same way when no finger holds it. Mouse events synthesised from touches are dropped, so a touch
// presses once. A cancelled touch, focus loss and going to the background release the pointer.
// Window close, Escape and the phone's back key ("AC Back") set QuitRequested.
//
//   mapper.BeginFrame();            // once per frame, before the frame's events
//   for (event : polled) mapper.Apply(event);
//   const InputState& input = mapper.State();

#include <cstdint>

#include "engine/platform/InputEvent.h"
#include "engine/platform/InputState.h"

namespace Engine::Platform {

class InputMapper {
public:
    // Clears this frame's edges (Pressed, Released, KeysPressed); Held, Position and QuitRequested
    // carry over.
    void BeginFrame();
    void Apply(const InputEvent& event);
    // Releases the pointer if held (Released is set for this frame).
    void ReleasePointer();

    const InputState& State() const { return _state; }
    // A quit request is sticky until cleared (a test, or an app that asked "really quit?").
    void ClearQuitRequest() { _state.QuitRequested = false; }

private:
    enum class Owner { None, Mouse, Finger };

    void Press(Core::Vector2 position, bool touch);
    void Release(Core::Vector2 position);

    InputState _state;
    Owner _owner = Owner::None;
    std::int64_t _finger = 0;
};

} // namespace Engine::Platform
