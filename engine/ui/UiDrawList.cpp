/*
 * Flattens the current canvas layers into one list of draw items, in the order the walk visits
 * them. A node's local rectangle becomes four transformed corners shared by its graphics, and each
 * active Image or Text there adds an item with its own look. Items point into the components, so
 * the list has to be rebuilt after those change or go.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/Layout.h"

namespace Engine::Ui {

using Core::Vector3;

void BuildDrawList(EventSystem& system, std::vector<UiDrawItem>& out) {
    out.clear();
    for (const Detail::CanvasLayer& layer : system.CurrentLayers()) {
        const RenderMode mode = layer.Root->Mode;
        Detail::WalkLayer(layer, [&](const Detail::WalkNode& node) {
            const Rect& r = node.Local;
            const Scene::Transform& t = node.Rectangle->GetTransform();
            // All four corners are transformed, since two opposite ones could not describe a
            // rotated rectangle.
            const std::array<Vector3, 4> corners{
                t.TransformPoint({r.X, r.Y, 0.0f}), t.TransformPoint({r.X, r.Y + r.Height, 0.0f}),
                t.TransformPoint({r.X + r.Width, r.Y + r.Height, 0.0f}), t.TransformPoint({r.X + r.Width, r.Y, 0.0f})};
            for (Scene::Component* component : node.Object->Components()) {
                Graphic* graphic = Detail::AsGraphic(*component);
                if (graphic == nullptr || !graphic->IsActiveAndEnabled()) {
                    continue;
                }
                UiDrawItem item;
                item.Source = graphic;
                item.Mode = mode;
                item.SortOrder = layer.SortOrder;
                item.Corners = corners;
                // On a world-space canvas ScreenRect keeps its default, because the corners are
                // not pixels there.
                if (mode == RenderMode::ScreenSpaceOverlay) {
                    // Starting from a real corner matters: starting from zero would stretch the
                    // bounds to the screen's origin.
                    Core::Vector2 min{corners[0].x, corners[0].y};
                    Core::Vector2 max = min;
                    for (const Vector3& c : corners) {
                        min = {std::min(min.x, c.x), std::min(min.y, c.y)};
                        max = {std::max(max.x, c.x), std::max(max.y, c.y)};
                    }
                    item.ScreenRect = Rect::FromMinMax(min, max);
                }
                // The length of a unit step along the element's y axis: a total y scale of 2 gives
                // 2. With uneven scaling the x scale has no part in it.
                item.UnitScale = t.TransformVector(Vector3::Up()).Magnitude();
                item.DrawColor = graphic->DrawColor();
                // The concrete type decides which fields are filled; those of the other kind keep
                // their defaults.
                if (const auto* image = dynamic_cast<const Image*>(graphic)) {
                    item.Kind = DrawKind::Image;
                    item.CornerRadius = image->CornerRadius;
                    item.Sprite = image->Sprite;
                } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
                    item.Kind = DrawKind::Text;
                    item.TextContent = text->GetText();
                    item.FontSize = text->FontSize;
                    item.Alignment = text->Alignment;
                    item.Bold = text->Bold;
                } else {
                    continue; // a graphic kind the renderer does not know
                }
                out.push_back(item);
            }
        });
    }
}

} // namespace Engine::Ui
