/*
 * Turns UI draw items into quads of a screen-space batch. AppendItem is the way in: PlaceItem
 * finds the item's pixel rectangle and its pixels per UI unit, by plain scaling for overlay items
 * and by projecting the corners through the camera for world-space ones. Images then become
 * textured or plain rectangles, while text gets a pixel size and, from PlaceText, a baseline to
 * start on. An item that cannot be placed is left out, and no state is kept between calls.
 */
#include "engine/uirender/UiBatchMapper.h"

#include <algorithm>
#include <cmath>

namespace Engine::UiRender {

using Core::Vector2;
using Core::Vector3;
using Render::Rect2D;

namespace {

// Closer than this (world units) counts as behind the camera: the projection blows up there.
constexpr float MinimumDepth = 1e-3f;

bool Finite(const Rect2D& rect) {
    return std::isfinite(rect.Min.x) && std::isfinite(rect.Min.y) && std::isfinite(rect.Max.x) &&
           std::isfinite(rect.Max.y);
}

std::optional<Vector3> ProjectInFront(const UiMapContext& context, Vector3 world) {
    std::optional<Vector3> screen = context.Project(world);
    // Written as a negated comparison so that a NaN depth is refused too.
    if (!screen || !(screen->z > MinimumDepth)) return std::nullopt;
    return screen;
}

std::optional<PlacedItem> PlaceOverlay(const Ui::UiDrawItem& item, const UiMapContext& context) {
    const Vector2 scale = context.OverlayScale;
    const Ui::Rect& r = item.ScreenRect;
    PlacedItem placed;
    // With a scale of 2, an item at x = 10 and 30 wide spans 20 to 80.
    placed.Rect = {{r.X * scale.x, r.Y * scale.y}, {(r.X + r.Width) * scale.x, (r.Y + r.Height) * scale.y}};
    // Under an uneven scale the smaller factor is used, so text and corner radii do not outgrow
    // the tighter side: UnitScale 2 with scales 2 and 1.5 gives 3.
    placed.PixelsPerUnit = item.UnitScale * std::min(scale.x, scale.y);
    return placed;
}

// Pixels that `unit` world units along `direction` cover at `centre`, or 0 when that cannot be
// measured.
float ProjectedLength(const UiMapContext& context, Vector3 centre, Vector2 centreOnScreen, Vector3 direction,
                      float unit) {
    const float length = direction.Magnitude();
    if (!(length > 1e-6f)) return 0.0f;
    // Dividing by the length makes the step exactly `unit` long whatever the edge's size: an edge
    // of length 4 and a unit of 0.5 give a factor of 0.125.
    const std::optional<Vector3> end = ProjectInFront(context, centre + direction * (unit / length));
    if (!end) return 0.0f;
    return (Vector2{end->x, end->y} - centreOnScreen).Magnitude();
}

std::optional<PlacedItem> PlaceWorld(const Ui::UiDrawItem& item, const UiMapContext& context) {
    if (!context.Project) return std::nullopt;
    Vector2 min{0, 0};
    Vector2 max{0, 0};
    for (std::size_t i = 0; i < item.Corners.size(); ++i) {
        const std::optional<Vector3> screen = ProjectInFront(context, item.Corners[i]);
        // One corner behind the camera drops the whole item; nothing is clipped.
        if (!screen) return std::nullopt;
        const Vector2 p{screen->x, screen->y};
        // The first corner sets both bounds; starting from (0, 0) would stretch every box to the
        // screen's origin.
        min = i == 0 ? p : Vector2{std::min(min.x, p.x), std::min(min.y, p.y)};
        max = i == 0 ? p : Vector2{std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    PlacedItem placed;
    // The rectangle is the upright box around the projected corners, so a turned element is drawn
    // unturned within its bounds.
    placed.Rect = {min, max};

    // The element's scale on the screen: along its up or its right edge, whichever the camera sees
    // less foreshortened (a label lying flat still reads at its width's scale).
    const auto& c = item.Corners;
    const Vector3 centre = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    const std::optional<Vector3> centreOnScreen = ProjectInFront(context, centre);
    if (!centreOnScreen) return std::nullopt;
    const Vector2 at{centreOnScreen->x, centreOnScreen->y};
    // Corners 1 and 3 are the neighbours of corner 0, along the up and the right edge.
    Vector3 up = c[1] - c[0];
    Vector3 right = c[3] - c[0];
    // An element with no extent has no edge to measure along, so its scale is taken along the
    // world's up.
    if (!(up.Magnitude() > 1e-6f) && !(right.Magnitude() > 1e-6f)) up = Vector3::Up();
    // An edge that cannot be measured counts as 0 and so loses to the other one.
    placed.PixelsPerUnit = std::max(ProjectedLength(context, centre, at, up, item.UnitScale),
                                    ProjectedLength(context, centre, at, right, item.UnitScale));
    return placed;
}

} // namespace

std::optional<PlacedItem> PlaceItem(const Ui::UiDrawItem& item, const UiMapContext& context) {
    std::optional<PlacedItem> placed = item.Mode == Ui::RenderMode::ScreenSpaceOverlay ? PlaceOverlay(item, context)
                                                                                       : PlaceWorld(item, context);
    // A projection can yield infinities or NaN; they stop here, before any quad is built from
    // them.
    if (!placed || !Finite(placed->Rect) || !std::isfinite(placed->PixelsPerUnit)) return std::nullopt;
    return placed;
}

// Origin is the baseline of the first line, with y growing upwards; further lines lie below it.
// The horizontal side is left to the batch: x is the edge or centre that Align refers to.
TextPlacement PlaceText(const Rect2D& rect, Ui::TextAlignment alignment, const Render::Font& font, float pixelSize,
                        std::string_view text) {
    using Ui::TextAlignment;
    enum class Column { Left, Centre, Right };
    enum class Row { Upper, Middle, Lower };
    Column column = Column::Left;
    Row row = Row::Upper;
    switch (alignment) {
    case TextAlignment::UpperLeft: break;
    case TextAlignment::UpperCenter: column = Column::Centre; break;
    case TextAlignment::UpperRight: column = Column::Right; break;
    case TextAlignment::MiddleLeft: row = Row::Middle; break;
    case TextAlignment::MiddleCenter: row = Row::Middle, column = Column::Centre; break;
    case TextAlignment::MiddleRight: row = Row::Middle, column = Column::Right; break;
    case TextAlignment::LowerLeft: row = Row::Lower; break;
    case TextAlignment::LowerCenter: row = Row::Lower, column = Column::Centre; break;
    case TextAlignment::LowerRight: row = Row::Lower, column = Column::Right; break;
    }

    const float extraLines = static_cast<float>(std::count(text.begin(), text.end(), '\n'));
    const float ascent = font.Ascent(pixelSize);
    const float descent = font.Descent(pixelSize); // negative
    const float lineHeight = font.LineHeight(pixelSize);
    // Height from the top of the first line to the bottom of the last: ascent 8, descent -2, line
    // height 12 and one line break give 10 + 12 = 22.
    const float block = ascent - descent + extraLines * lineHeight;

    TextPlacement placement;
    switch (column) {
    case Column::Left: placement.Origin.x = rect.Min.x, placement.Align = Render::TextAlign::Left; break;
    case Column::Centre:
        placement.Origin.x = (rect.Min.x + rect.Max.x) * 0.5f, placement.Align = Render::TextAlign::Center;
        break;
    case Column::Right: placement.Origin.x = rect.Max.x, placement.Align = Render::TextAlign::Right; break;
    }
    switch (row) {
    case Row::Upper: placement.Origin.y = rect.Max.y - ascent; break;
    // Centres the block: with those numbers in a rectangle from 0 to 40, the baseline is 20 + 11 -
    // 8 = 23, and the text spans 31 down to 9.
    case Row::Middle: placement.Origin.y = (rect.Min.y + rect.Max.y) * 0.5f + block * 0.5f - ascent; break;
    // Lifts the first baseline so that the last line's descent rests on the lower edge: 0 + 2 + 12
    // = 14 with the same numbers.
    case Row::Lower: placement.Origin.y = rect.Min.y - descent + extraLines * lineHeight; break;
    }
    return placement;
}

// Whole pixels up to 32 and multiples of 4 above, so 20.4 gives 20 and 45 gives 44. A label's size
// then changes in steps instead of with each small camera move.
float QuantiseWorldTextSize(float pixels) {
    if (pixels <= 32.0f) return std::round(pixels);
    return std::round(pixels / 4.0f) * 4.0f;
}

bool AppendItem(const Ui::UiDrawItem& item, const UiMapContext& context, Render::UiBatch& batch) {
    const std::optional<PlacedItem> placed = PlaceItem(item, context);
    if (!placed) return false;
    // The count is compared at the end, so true means that quads were really added, not just that
    // the item was placed.
    const std::size_t before = batch.QuadCount();

    if (item.Kind == Ui::DrawKind::Image) {
        const float radius = std::max(0.0f, item.CornerRadius * placed->PixelsPerUnit);
        Render::TextureHandle texture;
        // Without a sprite path, a lookup function or a valid texture, the image falls back to a
        // plain rectangle in its own colour.
        if (!item.Sprite.empty() && context.Sprite) texture = context.Sprite(item.Sprite);
        if (texture.IsValid())
            batch.AddImage(texture, placed->Rect, item.DrawColor, {{0, 0}, {1, 1}}, radius);
        else
            batch.AddRect({.Rect = placed->Rect, .Fill = item.DrawColor, .CornerRadius = radius});
        return batch.QuadCount() > before;
    }

    Render::Font* font = item.Bold ? context.Bold : context.Regular;
    if (font == nullptr) return false;
    float size = item.FontSize * placed->PixelsPerUnit;
    if (item.Mode == Ui::RenderMode::WorldSpace) size = QuantiseWorldTextSize(size);
    // Tested after rounding, on the size that would be drawn; the negated form also refuses NaN.
    // Text that is too small is dropped, while text that is too large is only limited.
    if (!(size >= MinimumTextPixels)) return false;
    size = std::min(size, MaximumTextPixels);
    // Takes the final size, because the font measures must match the glyphs that AddText draws.
    const TextPlacement placement = PlaceText(placed->Rect, item.Alignment, *font, size, item.TextContent);
    batch.AddText(*font, {.Text = item.TextContent,
                          .Position = placement.Origin,
                          .Size = size,
                          .Fill = item.DrawColor,
                          .Align = placement.Align});
    return batch.QuadCount() > before;
}

} // namespace Engine::UiRender
