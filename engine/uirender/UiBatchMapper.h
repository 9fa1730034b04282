#pragma once
// The UI's draw list as 2D batch calls, on the CPU: where each item lands in drawable pixels and
// what it draws there. UiOverlay feeds it the renderer's fonts, its sprite cache and the main
// camera; tests feed it their own.
//
//   UiMapContext context{.Regular = &renderer.RegularFont(), .Bold = &renderer.BoldFont()};
//   for (const Ui::UiDrawItem& item : items) AppendItem(item, context, batch);
//
// Overlay items are in the UI's screen pixels, scaled by OverlayScale to the drawable. World-space
// items are projected corner by corner and drawn as the upright bounds of what they cover on the
// screen (a canvas facing the camera, as labels do, keeps its shape); text is laid out at the
// projected pixel size, so it stays crisp at the drawable size.

#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Font.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace Engine::UiRender {

struct UiMapContext {
    // Text needs both; a text item without its font is left out.
    Render::Font* Regular = nullptr;
    Render::Font* Bold = nullptr;
    // Drawable pixels per UI screen pixel along x and y (the UI's screen may lag the drawable).
    Core::Vector2 OverlayScale{1.0f, 1.0f};
    // The texture of an image's sprite path; an invalid handle draws the image as a plain fill.
    // Unset: every image is a plain fill.
    std::function<Render::TextureHandle(std::string_view path)> Sprite{};
    // A world point in drawable pixels (x, y, origin bottom-left) with z its depth in front of the
    // camera (world units, > 0 when in front); nullopt without a camera. Unset: world-space
    // canvases are not drawn.
    std::function<std::optional<Core::Vector3>(Core::Vector3 world)> Project{};
};

// Where an item lands.
struct PlacedItem {
    Render::Rect2D Rect;       // drawable pixels, origin bottom-left
    float PixelsPerUnit = 1.0f; // drawable pixels per unit of the element (CornerRadius, FontSize)
};

// Text sizes are capped here (pixels): bigger atlases cost too much memory for what they show.
inline constexpr float MaximumTextPixels = 256.0f;
// Below this (pixels) text is not drawn: it would be an unreadable smudge.
inline constexpr float MinimumTextPixels = 2.0f;

// Nullopt when the item cannot be placed: a world-space item with a corner behind the camera (or no
// projection), or non-finite geometry.
std::optional<PlacedItem> PlaceItem(const Ui::UiDrawItem& item, const UiMapContext& context);

// Where Font::Layout starts a text: the first baseline at the alignment point of `rect`. Lines
// split at '\n'; the block of lines is what is aligned vertically.
struct TextPlacement {
    Core::Vector2 Origin;
    Render::TextAlign Align = Render::TextAlign::Left;
};
TextPlacement PlaceText(const Render::Rect2D& rect, Ui::TextAlignment alignment, const Render::Font& font,
                        float pixelSize, std::string_view text);

// World-space text sizes are rounded to a few steps so a moving camera bakes a handful of glyph
// atlases rather than one per frame: whole pixels up to 32, then multiples of 4.
float QuantiseWorldTextSize(float pixels);

// Appends the item's batch calls. False when nothing was added because the item could not be
// placed or draws nothing (no font, too small, clear).
bool AppendItem(const Ui::UiDrawItem& item, const UiMapContext& context, Render::UiBatch& batch);

} // namespace Engine::UiRender
