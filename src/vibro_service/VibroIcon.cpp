#include "src/vibro_service/VibroIcon.h"

#include <algorithm>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Modules::VibroService {

namespace {

using Engine::Core::Vector2;

// A rounded rectangle from `min` to `max` in fractions of the parent; radius in canvas units
// (large values make pills and circles: the renderer clamps them to half the short side).
void Part(Engine::Scene::Runtime& runtime, Engine::Scene::Transform& parent, const std::string& name,
          Vector2 min, Vector2 max, Engine::Ui::Color color, float radius) {
    Engine::Ui::RectTransform& rect = Engine::Ui::CreateUiObject(runtime, name, &parent);
    rect.SetAnchorMin(min);
    rect.SetAnchorMax(max);
    rect.SetSizeDelta({0, 0});
    auto& image = rect.GetGameObject().AddComponent<Engine::Ui::Image>();
    image.SetColor(color);
    image.CornerRadius = radius;
    image.RaycastTarget = false;
}

// Dots of diameter `size` (fraction) along the line from `from` to `to`.
void Slash(Engine::Scene::Runtime& runtime, Engine::Scene::Transform& parent, Vector2 from, Vector2 to,
           float size, Engine::Ui::Color color) {
    constexpr int Dots = 24;
    for (int i = 0; i < Dots; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(Dots - 1);
        const Vector2 at{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        Part(runtime, parent, "Slash", {at.x - size / 2, at.y - size / 2}, {at.x + size / 2, at.y + size / 2},
             color, 1000.0f);
    }
}

} // namespace

void VibroIcon::Awake() {
    Engine::Scene::Transform& self = GetTransform();
    for (std::size_t i = 0; i < self.ChildCount(); ++i)
        if (self.GetChild(i)->GetGameObject().Name() == PartsName) return;

    Engine::Scene::Runtime& runtime = GetRuntime();
    Engine::Ui::RectTransform& parts = Engine::Ui::CreateUiObject(runtime, PartsName, &self);
    parts.SetAnchorMin({0, 0});
    parts.SetAnchorMax({1, 1});
    parts.SetSizeDelta({0, 0});
    Engine::Scene::Transform& root = parts.GetTransform();

    // The phone: a body of the icon colour with a screen of the background inside it.
    Part(runtime, root, "Phone", {0.36f, 0.18f}, {0.64f, 0.82f}, _color, 6.0f);
    Part(runtime, root, "Screen", {0.41f, 0.3f}, {0.59f, 0.74f}, _background, 2.0f);
    Part(runtime, root, "Button", {0.47f, 0.21f}, {0.53f, 0.26f}, _background, 1000.0f);
    // Vibration marks: a long one next to the phone, a short one further out, on both sides.
    for (const float side : {-1.0f, 1.0f}) {
        const auto x = [side](float offset) { return 0.5f + side * offset; };
        Part(runtime, root, "Mark", {std::min(x(0.22f), x(0.27f)), 0.36f},
             {std::max(x(0.22f), x(0.27f)), 0.64f}, _color, 1000.0f);
        Part(runtime, root, "Mark", {std::min(x(0.33f), x(0.38f)), 0.42f},
             {std::max(x(0.33f), x(0.38f)), 0.58f}, _color, 1000.0f);
    }
    if (_crossed) {
        Slash(runtime, root, {0.2f, 0.8f}, {0.8f, 0.2f}, 0.17f, _background);
        Slash(runtime, root, {0.2f, 0.8f}, {0.8f, 0.2f}, 0.09f, _color);
    }
}

} // namespace Modules::VibroService
