/*
 * Turns rectangles, images and glyphs into one vertex list, one index list and a list of draw
 * runs, all in the order they were added. The Add methods first reject empty input, then build
 * corners with ShapeCorners and pass them to Quad, which extends the last run or opens a new one.
 * Runs point into the index list and indices into the vertex list, so Clear has to empty all three
 * together.
 */
#include "engine/render/UiBatch.h"

#include <algorithm>

namespace Engine::Render {

namespace {

// Four corners of a shape quad: bottom-left, top-left, top-right, bottom-right.
void ShapeCorners(const Rect2D& r, Rect2D uv, float mode, std::uint32_t fill, float radius, float border,
                  std::uint32_t borderColor, UiVertex (&out)[4]) {
    const float hw = r.Width() * 0.5f;
    const float hh = r.Height() * 0.5f;
    // Half the shorter side is the largest radius that fits: a 100 by 40 quad asking for 24 gets
    // 20.
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    const float xs[4] = {r.Min.x, r.Min.x, r.Max.x, r.Max.x};
    const float ys[4] = {r.Min.y, r.Max.y, r.Max.y, r.Min.y};
    // Image v runs down the image; UI y runs up.
    const float us[4] = {uv.Min.x, uv.Min.x, uv.Max.x, uv.Max.x};
    const float vs[4] = {uv.Max.y, uv.Min.y, uv.Min.y, uv.Max.y};
    for (int i = 0; i < 4; ++i) {
        out[i] = UiVertex{
            xs[i], ys[i],  us[i],  vs[i],       fill, xs[i] - (r.Min.x + hw), ys[i] - (r.Min.y + hh), hw,
            hh,    radius, border, borderColor, mode};
    }
}

} // namespace

void UiBatch::Clear() {
    _vertices.clear();
    _indices.clear();
    _commands.clear();
}

void UiBatch::Quad(const UiTexture& texture, const UiVertex (&corners)[4]) {
    // Shapes sample nothing, so they join whatever run is open.
    const bool joins =
        !_commands.empty() && (texture.Type == UiTexture::Kind::None || _commands.back().Texture == texture ||
                               _commands.back().Texture.Type == UiTexture::Kind::None);
    // Rectangle, image A, rectangle, image A makes one run; an image B after that opens a second,
    // starting at the current end of the indices.
    if (!joins) {
        _commands.push_back({texture, static_cast<std::uint32_t>(_indices.size()), 0});
    } else if (_commands.back().Texture.Type == UiTexture::Kind::None) {
        // A run holding only shapes takes on the first texture that arrives, so a panel followed
        // by its label stays one run.
        _commands.back().Texture = texture;
    }
    // Read before the insert, so it is the index of this quad's first corner: the third quad gets
    // base 8 and indices 8, 9, 10, 8, 10, 11.
    const auto base = static_cast<std::uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), std::begin(corners), std::end(corners));
    _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    _commands.back().IndexCount += 6;
}

void UiBatch::AddRect(const RoundedRectDesc& rect) {
    if (rect.Rect.Width() <= 0.0f || rect.Rect.Height() <= 0.0f) return;
    // A transparent fill alone is no reason to skip, since a visible border must still be drawn.
    if (rect.Fill.a <= 0.0f && (rect.BorderWidth <= 0.0f || rect.Border.a <= 0.0f)) return;
    UiVertex corners[4];
    ShapeCorners(rect.Rect, {{0, 0}, {1, 1}}, 0.0f, PackRgba8(rect.Fill), rect.CornerRadius,
                 std::max(0.0f, rect.BorderWidth), PackRgba8(rect.Border), corners);
    Quad(UiTexture{}, corners);
}

void UiBatch::AddImage(TextureHandle texture, Rect2D rect, Color tint, Rect2D uv, float cornerRadius) {
    if (!texture.IsValid() || rect.Width() <= 0.0f || rect.Height() <= 0.0f) return;
    UiVertex corners[4];
    ShapeCorners(rect, uv, 1.0f, PackRgba8(tint), cornerRadius, 0.0f, 0, corners);
    UiTexture t;
    t.Type = UiTexture::Kind::Image;
    t.Image = texture;
    Quad(t, corners);
}

void UiBatch::AddText(Font& font, const TextDesc& text) {
    if (text.Text.empty() || text.Size <= 0.0f || text.Fill.a <= 0.0f) return;
    const GlyphAtlas& atlas = font.Atlas(text.Size);
    UiTexture t;
    t.Type = UiTexture::Kind::Glyphs;
    t.GlyphFont = &font;
    // The key holds the size the atlas reports, not the one requested, so texts in one font whose
    // atlases report the same size can share a run.
    t.GlyphSize = atlas.PixelSize;
    const std::uint32_t fill = PackRgba8(text.Fill);
    font.Layout(text.Text, text.Size, text.Position, text.Align, [&](const PlacedGlyph& g) {
        UiVertex corners[4];
        // v0 is the glyph's bottom edge in the atlas, v1 its top.
        ShapeCorners({{g.X0, g.Y0}, {g.X1, g.Y1}}, {{g.U0, g.V1}, {g.U1, g.V0}}, 2.0f, fill, 0.0f, 0.0f, 0,
                     corners);
        Quad(t, corners);
    });
}

} // namespace Engine::Render
