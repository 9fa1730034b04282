/*
 * Turns a click on a UI button into a ShowScreenTag entity in the ECS world. Awake subscribes
 * Action to the button, Init supplies the world it writes to, and OnDestroy drops the
 * subscription.
 */
#include "src/ui_core/ShowScreenButton.h"

#include <string>

#include "engine/core/Log.h"
#include "src/ui_core/ShowScreenTag.h"
#include "src/ui_core/UICoreLog.h"

namespace Modules::UICore {

void ShowScreenButton::Init(Engine::Ecs::World& world, Engine::Ecs::Entity /*screen*/) {
    _world = &world;
}

void ShowScreenButton::Action() {
    Engine::Ecs::World* world = _world.Get();
    if (world == nullptr) return;
    ShowScreenTag& request = world->NewEntity().Get<ShowScreenTag>();
    request.Layer = _targetLayer;
    request.ID = _targetID;
}

void ShowScreenButton::Awake() {
    if (Engine::Ui::Button* button = _button.Get()) {
        _listener = button->OnClick.AddListener([this] { Action(); });
        return;
    }
    Engine::Core::Log::Error(std::string(LogTag) + "ShowScreenButton on \"" + Name() +
                                 "\" has no _button set; it never requests its screen",
                             Name());
}

void ShowScreenButton::OnDestroy() {
    // The listener captures this, so it must be removed before this object goes while the button
    // remains; an id of 0 means nothing was subscribed.
    if (Engine::Ui::Button* button = _button.Get(); button != nullptr && _listener != 0)
        button->OnClick.RemoveListener(_listener);
    _listener = 0;
}

} // namespace Modules::UICore
