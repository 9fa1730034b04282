/*
 * Looks for an animator at load if none is assigned and fires its trigger on each press; while
 * there is none, a press does nothing.
 */
#include "src/utils/TapAnimTrigger.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace Modules::Utils {

void TapAnimTrigger::Awake() {
    if (_animator) return;
    _animator = GetComponentInChildren<Engine::Anim::Animator>();
    Engine::Core::Log::Warning("Animator not set", Name());
}

void TapAnimTrigger::OnPointerDown(const Engine::Ui::PointerEventData& /*event*/) {
    if (Engine::Anim::Animator* animator = _animator.Get()) animator->SetTrigger(_triggerKey);
}

} // namespace Modules::Utils
