#pragma once
// GraphicRaycaster: lets the pointer hit the graphics of the canvas on its object. A canvas without
// one, or with a disabled one, is drawn but lets the pointer through (to canvases below, then to the
// scene). Nested canvases need their own: a raycaster covers the graphics whose nearest canvas is its
// canvas.

#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace Engine::Ui {

class GraphicRaycaster final : public Scene::Behaviour {
public:
    GraphicRaycaster() = default;
    GraphicRaycaster(const GraphicRaycaster&) = default;

    static void Describe(Scene::TypeDesc<GraphicRaycaster>&) {}
};

} // namespace Engine::Ui
