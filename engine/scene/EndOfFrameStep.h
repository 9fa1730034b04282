#pragma once
// A step its owner asks to run at the end of the frame (step 8): asked any number of times in a
// frame it runs once, and never after the owner is gone. The step may ask again, for the next frame.
// Loaders use it to advance their operations one slice per frame.

#include <functional>
#include <memory>
#include <utility>

#include "engine/scene/Runtime.h"

namespace Engine::Scene {

class EndOfFrameStep {
public:
    EndOfFrameStep(Runtime& runtime, std::function<void()> step) : _runtime(runtime), _step(std::move(step)) {}
    EndOfFrameStep(const EndOfFrameStep&) = delete;
    EndOfFrameStep& operator=(const EndOfFrameStep&) = delete;

    void Request() {
        if (_scheduled) return;
        _scheduled = true;
        std::weak_ptr<int> alive = _alive;
        _runtime.AfterFrame([this, alive] {
            if (alive.expired()) return; // the owner went before the frame ended
            _scheduled = false;
            _step();
        });
    }

private:
    Runtime& _runtime;
    std::function<void()> _step;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    bool _scheduled = false;
};

} // namespace Engine::Scene
