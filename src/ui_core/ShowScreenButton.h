#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Button.h"
#include "src/ui_core/AUIEntity.h"

namespace Modules::UICore {

// A screen button that requests screen (_targetLayer, _targetID) when clicked. When its object
// wakes it makes Action a click listener of _button; Init keeps the world (the screen entity is
// not used). Clicks before Init do nothing.
class ShowScreenButton : public AUIEntity {
public:
    ShowScreenButton() = default;
    // A clone listens to its own button once it wakes; it keeps no world.
    ShowScreenButton(const ShowScreenButton& other)
        : AUIEntity(other), _button(other._button), _targetID(other._targetID),
          _targetLayer(other._targetLayer) {}

    void Init(Engine::Ecs::World& world, Engine::Ecs::Entity screen) override;
    // One new entity with ShowScreenTag {_targetLayer, _targetID}; nothing before Init.
    void Action();

    void SetTarget(std::int32_t layer, std::int32_t id) {
        _targetLayer = layer;
        _targetID = id;
    }
    std::int32_t TargetID() const { return _targetID; }
    std::int32_t TargetLayer() const { return _targetLayer; }
    void SetButton(Engine::Ui::Button* button) { _button.Set(button); }

    static void Describe(Engine::Scene::TypeDesc<ShowScreenButton>& d) {
        d.Field("_button", &ShowScreenButton::_button)
            .Field("_targetID", &ShowScreenButton::_targetID)
            .Field("_targetLayer", &ShowScreenButton::_targetLayer);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Scene::Ref<Engine::Ui::Button> _button;
    std::int32_t _targetID = 0;
    std::int32_t _targetLayer = 0;
    Engine::Ecs::WorldRef _world; // a click after the world is gone does nothing
    Engine::Core::Event::ListenerId _listener = 0;
};

} // namespace Modules::UICore
