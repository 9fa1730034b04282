#pragma once
// The UI as data for the renderer: every visible graphic, back to front, with its geometry and look.
// Building the list lays out every canvas. Nothing here draws.

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Color.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace Engine::Ui {

class EventSystem;
class Graphic;

enum class DrawKind { Image, Text };

struct UiDrawItem {
    DrawKind Kind = DrawKind::Image;
    const Graphic* Source = nullptr;
    RenderMode Mode = RenderMode::ScreenSpaceOverlay;
    int SortOrder = 0; // of its canvas layer
    // Bottom-left, top-left, top-right, bottom-right. Overlay: screen pixels (x, y; z as laid out).
    // World space: world units, for the renderer to project with the main camera.
    std::array<Core::Vector3, 4> Corners{};
    // Overlay only: bounds of the corners in pixels (the rectangle itself when not rotated).
    Rect ScreenRect;
    // Pixels (overlay) or world units (world space) per unit of the element: multiply CornerRadius
    // and FontSize by it.
    float UnitScale = 1.0f;
    Color DrawColor;          // the graphic's colour times its tint
    float CornerRadius = 0.0f; // Image, element units
    // Views into the component's strings: valid until it changes or goes; use them this frame.
    std::string_view Sprite;   // Image; empty for a plain fill
    std::string_view TextContent; // Text
    float FontSize = 0.0f;     // Text, element units
    TextAlignment Alignment = TextAlignment::UpperLeft;
    bool Bold = false;
};

// Clears `out` and fills it with the visible graphics of every enabled canvas, back to front.
void BuildDrawList(EventSystem& system, std::vector<UiDrawItem>& out);

} // namespace Engine::Ui
