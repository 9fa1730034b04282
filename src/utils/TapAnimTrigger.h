#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/PointerEvents.h"

namespace Modules::Utils {

// A pointer press on this object sets the animator trigger _triggerKey. Without an animator set it
// takes, when loaded, the first one on its object or active children and warns "Animator not set".
class TapAnimTrigger : public Engine::Scene::Behaviour, public Engine::Ui::IPointerDownHandler {
public:
    std::string _triggerKey;
    Engine::Scene::Ref<Engine::Anim::Animator> _animator;

    TapAnimTrigger() = default;
    TapAnimTrigger(const TapAnimTrigger& other)
        : Behaviour(other), _triggerKey(other._triggerKey), _animator(other._animator) {}

    void OnPointerDown(const Engine::Ui::PointerEventData& event) override;

    static void Describe(Engine::Scene::TypeDesc<TapAnimTrigger>& d) {
        d.Field("_triggerKey", &TapAnimTrigger::_triggerKey).Field("_animator", &TapAnimTrigger::_animator);
    }

protected:
    void Awake() override;
};

} // namespace Modules::Utils
