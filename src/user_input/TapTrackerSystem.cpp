#include "src/user_input/TapTrackerSystem.h"

namespace Modules::UserInput {

void TapTrackerSystem::Run() {
    const Engine::Ui::PointerState pointer = _pointer.Current();

    // Removal inside the loop is deferred to its end, so every member is visited.
    for (int i : *_up)
        _up->GetEntity(i).Del<OnScreenTapUp>();
    if (pointer.Released) _ecsWorld->NewEntity().Get<OnScreenTapUp>();

    if (pointer.Pressed && _down->IsEmpty()) {
        _ecsWorld->NewEntity().Get<OnScreenTapDown>();
    } else if (!_down->IsEmpty()) {
        for (int i : *_down)
            _down->GetEntity(i).Del<OnScreenTapDown>();
    }

    if (pointer.Held) {
        if (_filter->IsEmpty()) _ecsWorld->NewEntity().Get<OnScreenHold>();
    } else {
        for (int i : *_filter)
            _filter->GetEntity(i).Destroy();
    }
}

} // namespace Modules::UserInput
