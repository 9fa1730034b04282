#pragma once
// The renderer's 2D batch: rounded rectangles (fill, border), images and text, recorded on the CPU
// in drawing order and drawn by the renderer in as few draw calls as texture changes allow. The UI
// toolkit fills one per canvas each frame; anything else may too.
//
// Coordinates are drawable pixels, origin bottom-left, y up (the pointer's space). Later shapes
// draw over earlier ones. Colours are sRGB with straight alpha.
//
//   batch.Clear();
//   batch.AddRect({.Rect = {{40, 40}, {440, 200}}, .Fill = Color::Hex(0xFFFFFF, 0.9f), .CornerRadius = 24});
//   batch.AddText(font, {.Text = "1 250", .Position = {60, 100}, .Size = 48, .Fill = Color::Black()});
//   renderer.Draw2D(batch);

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/render/Color.h"
#include "engine/render/Font.h"

namespace Engine::Render {

struct Rect2D {
    Core::Vector2 Min{}; // bottom-left
    Core::Vector2 Max{}; // top-right
    float Width() const { return Max.x - Min.x; }
    float Height() const { return Max.y - Min.y; }
    bool Contains(Core::Vector2 p) const {
        return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y;
    }
};

struct RoundedRectDesc {
    Rect2D Rect{};
    Color Fill = Color::White();
    float CornerRadius = 0.0f; // pixels; clamped to half the shorter side
    float BorderWidth = 0.0f;  // pixels, inside the rectangle
    Color Border = Color::Clear();
};

struct TextDesc {
    std::string_view Text{};
    Core::Vector2 Position{}; // the first line's baseline, at the alignment point
    float Size = 24.0f;       // pixel size (ascender top to descender bottom)
    Color Fill = Color::Black();
    TextAlign Align = TextAlign::Left;
};

// A texture the renderer made (Renderer::CreateTexture); 0 is none.
struct TextureHandle {
    std::uint32_t Id = 0;
    bool IsValid() const { return Id != 0; }
    bool operator==(const TextureHandle&) const = default;
};

// What one run of the batch samples.
struct UiTexture {
    enum class Kind : std::uint8_t { None, Image, Glyphs };
    Kind Type = Kind::None;
    TextureHandle Image;
    Font* GlyphFont = nullptr;
    int GlyphSize = 0;
    bool operator==(const UiTexture&) const = default;
};

struct UiVertex {
    float X, Y; // pixels
    float U, V;
    std::uint32_t Fill;   // RGBA8
    float LocalX, LocalY; // offset from the shape's centre, pixels
    float HalfW, HalfH;
    float Radius;
    float BorderWidth;
    std::uint32_t Border; // RGBA8
    float Mode;           // 0 shape, 1 image, 2 glyph coverage
};

struct UiDrawCommand {
    UiTexture Texture;
    std::uint32_t FirstIndex = 0;
    std::uint32_t IndexCount = 0;
};

class UiBatch {
public:
    void Clear();
    void AddRect(const RoundedRectDesc& rect);
    // `uv` picks the part of the image (0 ... 1, v = 0 at the image's top row); `tint` multiplies it.
    void AddImage(TextureHandle texture, Rect2D rect, Color tint = Color::White(),
                  Rect2D uv = {{0, 0}, {1, 1}}, float cornerRadius = 0.0f);
    // Bakes the font's atlas for this size if needed. The batch points at the font: it must live
    // until the frame that draws the batch has ended (the renderer's own fonts always do).
    void AddText(Font& font, const TextDesc& text);

    bool Empty() const { return _indices.empty(); }
    std::size_t QuadCount() const { return _indices.size() / 6; }
    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    // Runs of consecutive quads that share a texture, in order.
    const std::vector<UiDrawCommand>& Commands() const { return _commands; }

private:
    void Quad(const UiTexture& texture, const UiVertex (&corners)[4]);

    std::vector<UiVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<UiDrawCommand> _commands;
};

} // namespace Engine::Render
