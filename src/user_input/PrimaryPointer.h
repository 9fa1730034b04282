#pragma once
// The engine's primary pointer (the first touch, or the left mouse button) as the UI event system
// read it in this frame's dispatch (frame step 3), before any system runs. Positions are screen
// pixels with the origin at the bottom-left corner.

#include "engine/ui/PointerState.h"

namespace Engine::Scene {
class Runtime;
}

namespace Modules::UserInput {

class PrimaryPointer {
public:
    PrimaryPointer() = default;
    // The runtime must outlive every copy.
    explicit PrimaryPointer(const Engine::Scene::Runtime& runtime) : _runtime(&runtime) {}

    // This frame's state; released (nothing pressed or held) at the origin when there is no runtime
    // or the runtime has no EventSystem.
    Engine::Ui::PointerState Current() const;

private:
    const Engine::Scene::Runtime* _runtime = nullptr;
};

} // namespace Modules::UserInput
