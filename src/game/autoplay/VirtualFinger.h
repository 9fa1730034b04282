#pragma once
// A finger on the floating joystick, as events for the platform's input: it goes down at a rest
// point, drags from the joystick's base in the screen direction asked for, and lifts. It drags at
// most `Reach` radii from the base, short of where a dynamic base starts to follow, so the base
// stays where the finger went down.

#include "engine/core/Vector2.h"
#include "engine/platform/InputSource.h"
#include "engine/platform/ScreenSize.h"

namespace Modules::Quorvel::Autoplay {

class VirtualFinger {
public:
    static constexpr float Reach = 0.9f;

    // Where the finger goes down: the lower middle of the screen, clear of the top bar.
    static Engine::Core::Vector2 RestPoint(Engine::Platform::ScreenSize screen);

    // Down (at `rest`) if up, else a drag to base + direction × Reach × radius. `direction` is a
    // screen direction (x right, y up) of any length; zero holds the finger at the base.
    void Steer(Engine::Core::Vector2 direction, Engine::Core::Vector2 rest, float radius,
               Engine::Platform::InputSink& sink);
    // Up, if down.
    void Lift(Engine::Platform::InputSink& sink);
    // Down at `at` (screen) without a joystick drag to follow: a tap, lifted by Lift.
    void Press(Engine::Core::Vector2 at, Engine::Platform::InputSink& sink);

    bool IsDown() const { return _down; }
    Engine::Core::Vector2 Position() const { return _position; }

private:
    bool _down = false;
    Engine::Core::Vector2 _base;
    Engine::Core::Vector2 _position;
};

} // namespace Modules::Quorvel::Autoplay
