#pragma once
// Graphic: a UI element that is drawn (Image, Text). Drawn and hit while active and enabled; its
// rectangle is the RectTransform on its object (required: without one it is skipped, with a warning
// once). The renderer reads graphics as data through BuildDrawList (UiDrawList.h).

#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Color.h"

namespace Engine::Ui {

class RectTransform;

class Graphic : public Scene::Behaviour {
public:
    // Takes pointer hits (and so blocks what lies below). Hits ignore the colour's alpha, so a clear
    // image makes an invisible touch area.
    bool RaycastTarget = true;

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // Multiplied into the colour when drawn; a Button's state tint. White by default.
    Color Tint() const { return _tint; }
    void SetTint(Color tint) { _tint = tint; }
    Color DrawColor() const { return _color * _tint; }

    // The RectTransform on its object, or null (warned once).
    RectTransform* Rectangle() const;

    static void Describe(Scene::TypeDesc<Graphic>& d) {
        d.Field("Color", &Graphic::_color).Field("RaycastTarget", &Graphic::RaycastTarget);
    }

protected:
    Graphic() = default;
    Graphic(const Graphic& other) : Behaviour(other), RaycastTarget(other.RaycastTarget), _color(other._color) {}

private:
    Color _color;
    Color _tint;
    mutable bool _warnedNoRect = false;
};

} // namespace Engine::Ui
