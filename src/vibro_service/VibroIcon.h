#pragma once
// The vibration switch's picture, made of the UI toolkit's rounded rectangles when its object
// wakes: a phone upright in the middle with two vibration marks on either side, and for the "off"
// view a slash across it from top left to bottom right (a row of overlapping dots, since UI
// rectangles do not rotate), set off from the phone by a rim of the background colour.
//
// Parts are laid out in fractions of the object's rectangle, which should be about square, under one
// child named "Icon" (engine/ui/IconParts.h); an object that already has one keeps it.

#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Color.h"

namespace Modules::VibroService {

class VibroIcon : public Engine::Scene::Behaviour {
public:
    bool _crossed = false;
    Engine::Ui::Color _color{1, 1, 1, 1};               // phone, marks and slash
    Engine::Ui::Color _background{0.2f, 0.5f, 0.6f, 1}; // the phone's screen and the slash's rim

    static void Describe(Engine::Scene::TypeDesc<VibroIcon>& d) {
        d.Field("_crossed", &VibroIcon::_crossed)
            .Field("_color", &VibroIcon::_color)
            .Field("_background", &VibroIcon::_background);
    }

protected:
    void Awake() override;
};

} // namespace Modules::VibroService
