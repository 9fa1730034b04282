/*
 * Connects a UI button's click to the virtual Do of a derived class. Init stores the world and
 * screen entity for Do to use, Awake subscribes and OnDestroy unsubscribes.
 */
#include "src/ui_core/WordEventButton.h"

#include <string>

#include "engine/core/Log.h"
#include "src/ui_core/UICoreLog.h"

namespace Modules::UICore {

void WordEventButton::Init(Engine::Ecs::World& world, Engine::Ecs::Entity screen) {
    _world = &world;
    _screen = screen;
}

void WordEventButton::Awake() {
    if (Engine::Ui::Button* button = _button.Get()) {
        // Do is dispatched virtually at click time, so the derived class's override runs although
        // the subscription is made here.
        _listener = button->OnClick.AddListener([this] { Do(); });
        return;
    }
    Engine::Core::Log::Error(std::string(LogTag) + "the button on \"" + Name() +
                                 "\" has no _button set; its action never runs",
                             Name());
}

void WordEventButton::OnDestroy() {
    // The button may outlive this behaviour (another object's): it must not call into it then.
    if (Engine::Ui::Button* button = _button.Get(); button != nullptr && _listener != 0)
        button->OnClick.RemoveListener(_listener);
    _listener = 0;
}

} // namespace Modules::UICore
