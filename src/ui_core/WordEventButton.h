#pragma once

#include "engine/core/Event.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Button.h"
#include "src/ui_core/AUIEntity.h"

namespace Modules::UICore {

// Base of screen buttons with an action of their own: when its object wakes it makes Do a click
// listener of _button. Init keeps the world and the screen entity for Do. A button left empty in
// the scene is logged when the object wakes; the action then never runs.
class WordEventButton : public AUIEntity {
public:
    void Init(Engine::Ecs::World& world, Engine::Ecs::Entity screen) override;
    // The action of a click.
    virtual void Do() = 0;

    Engine::Ui::Button* GetButton() const { return _button.Get(); }
    void SetButton(Engine::Ui::Button* button) { _button.Set(button); }
    // Null before Init.
    Engine::Ecs::World* World() const { return _world.Get(); }
    Engine::Ecs::Entity Screen() const { return _screen; }

    static void Describe(Engine::Scene::TypeDesc<WordEventButton>& d) {
        d.Field("_button", &WordEventButton::_button);
    }

protected:
    WordEventButton() = default;
    // A clone listens to its own button once it wakes; it keeps no world.
    WordEventButton(const WordEventButton& other) : AUIEntity(other), _button(other._button) {}

    void Awake() override;
    void OnDestroy() override;

    Engine::Scene::Ref<Engine::Ui::Button> _button;
    Engine::Ecs::WorldRef _world;
    Engine::Ecs::Entity _screen;

private:
    Engine::Core::Event::ListenerId _listener = 0;
};

} // namespace Modules::UICore
