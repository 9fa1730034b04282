/*
 * Builds icons out of plain child objects: NewIconParts makes the container and the other
 * functions put rounded Images under a given parent. Anchors carry the fractions and the size
 * delta stays zero, so parts scale with the parent without being rebuilt.
 */
#include "engine/ui/IconParts.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Ui {

Scene::Transform* NewIconParts(Scene::Runtime& runtime, Scene::Transform& self) {
    constexpr const char* Name = "Icon";
    // Looks at direct children only. A null result tells the caller to add no parts, or a copied
    // icon would get them twice.
    for (std::size_t i = 0; i < self.ChildCount(); ++i)
        if (self.GetChild(i)->GetGameObject().Name() == Name) return nullptr;
    RectTransform& parts = CreateUiObject(runtime, Name, &self);
    parts.SetAnchorMin({0, 0});
    parts.SetAnchorMax({1, 1});
    parts.SetSizeDelta({0, 0});
    return &parts.GetTransform();
}

void AddIconPart(Scene::Runtime& runtime, Scene::Transform& parent, const std::string& name,
                 Core::Vector2 min, Core::Vector2 max, Color color, float radius) {
    RectTransform& rect = CreateUiObject(runtime, name, &parent);
    rect.SetAnchorMin(min);
    rect.SetAnchorMax(max);
    rect.SetSizeDelta({0, 0});
    auto& image = rect.GetGameObject().AddComponent<Image>();
    image.SetColor(color);
    image.CornerRadius = radius;
    image.RaycastTarget = false;
}

void AddIconSlash(Scene::Runtime& runtime, Scene::Transform& parent, Core::Vector2 from, Core::Vector2 to,
                  float size, Color color) {
    constexpr int Dots = 24;
    for (int i = 0; i < Dots; ++i) {
        // Dividing by Dots - 1 puts a dot on both ends. From 0.2 to 0.8 the step is 0.6 / 23,
        // about 0.026 per axis, so dots of 0.09 overlap.
        const float t = static_cast<float>(i) / static_cast<float>(Dots - 1);
        const Core::Vector2 at{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        AddIconPart(runtime, parent, "Slash", {at.x - size / 2, at.y - size / 2},
                    {at.x + size / 2, at.y + size / 2}, color, 1000.0f);
    }
}

void AddIconCross(Scene::Runtime& runtime, Scene::Transform& parent, Color color, Color background) {
    // The wider line goes first so the second covers its middle, leaving a rim of (0.17 - 0.09) /
    // 2 = 0.04 on each side.
    AddIconSlash(runtime, parent, {0.2f, 0.8f}, {0.8f, 0.2f}, 0.17f, background);
    AddIconSlash(runtime, parent, {0.2f, 0.8f}, {0.8f, 0.2f}, 0.09f, color);
}

} // namespace Engine::Ui
