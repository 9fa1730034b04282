/*
 * Answers questions about a canvas's place in the hierarchy by walking the parent transforms on
 * each call; nothing is cached, so reparenting needs no notice here. Mode and scale come from the
 * top-most canvas, so nested canvases share them. Enabling and disabling enter the canvas in the
 * EventSystem and take it out.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/detail/Layout.h"

namespace Engine::Ui {

using Detail::ExactComponent;

bool Canvas::IsRootCanvas() const {
    for (const Scene::Transform* t = GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        if (ExactComponent<Canvas>(t->GetGameObject()) != nullptr) {
            return false;
        }
    }
    return true;
}

Canvas& Canvas::RootCanvas() const {
    // Components are reached as mutable through their objects; this is the same object.
    Canvas* root = const_cast<Canvas*>(this);
    // The walk goes on past the first canvas found: with A above B above C, a call on C passes B
    // and ends at A.
    for (const Scene::Transform* t = GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        if (auto* canvas = ExactComponent<Canvas>(t->GetGameObject())) {
            root = canvas;
        }
    }
    return *root;
}

RenderMode Canvas::EffectiveMode() const {
    return RootCanvas().Mode;
}

float Canvas::ScaleFactor() const {
    const Canvas& root = RootCanvas();
    if (root.Mode != RenderMode::ScreenSpaceOverlay) {
        return 1.0f;
    }
    const auto* scaler = ExactComponent<CanvasScaler>(root.GetGameObject());
    if (scaler == nullptr) {
        return 1.0f;
    }
    // Without an event system the size is zero: ScaleWithScreenSize then gives 1, while
    // ConstantPixelSize still gives its own factor.
    const EventSystem* system = Detail::EventSystemOf(root.GetGameObject());
    return scaler->ComputeScaleFactor(system != nullptr ? system->ScreenSize() : Core::Vector2::Zero());
}

void Canvas::WarnNoRectOnce() const {
    if (!_warnedNoRect) {
        _warnedNoRect = true;
        Core::Log::Warning("Canvas has no RectTransform on its object; nothing on it is drawn or hit", Name());
    }
}

void Canvas::OnEnable() {
    if (EventSystem* system = Detail::EventSystemOf(GetGameObject())) {
        system->Register(*this);
    }
}

void Canvas::OnDisable() {
    // The EventSystem's destructor clears this pointer, so a canvas disabled later skips the call.
    if (_registeredWith != nullptr) {
        _registeredWith->Unregister(*this);
    }
}

} // namespace Engine::Ui
