/*
 * Looks up the UI event system through the runtime on each call and returns its pointer state, so
 * no reading is cached between calls.
 */
#include "src/user_input/PrimaryPointer.h"

#include "engine/scene/Runtime.h"
#include "engine/ui/EventSystem.h"

namespace Modules::UserInput {

Engine::Ui::PointerState PrimaryPointer::Current() const {
    if (_runtime == nullptr) return {};
    const auto* events = _runtime->Services().Get<Engine::Ui::EventSystem>();
    return events != nullptr ? events->Pointer() : Engine::Ui::PointerState{};
}

} // namespace Modules::UserInput
