#pragma once
// TrueType fonts for UI text: metrics and layout on the CPU (the UI lays out text headless too),
// glyph atlases baked per whole pixel size on first use so text is sharp at the drawable size.
// The renderer uploads an atlas as a texture when text of that size is drawn.
//
// Positions are pixels with y up (UI space): a line's baseline at y, ascenders above it.
// Text is UTF-8; code points outside the baked range (U+0020 ... U+00FF) draw as '?'.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/FunctionRef.h"
#include "engine/core/Vector2.h"

namespace Engine::Render {

struct Glyph {
    // Quad corners relative to the pen on the baseline, pixels, y up.
    float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    // Atlas coordinates (0 ... 1, v down the atlas rows).
    float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
    float Advance = 0;
};

struct GlyphAtlas {
    static constexpr int FirstCodepoint = 32;
    static constexpr int LastCodepoint = 255;

    int PixelSize = 0;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Coverage; // one byte a texel, rows top first
    std::vector<Glyph> Glyphs;          // FirstCodepoint ... LastCodepoint

    const Glyph& Find(std::uint32_t codepoint) const;
};

// One glyph placed by Font::Layout.
struct PlacedGlyph {
    float X0, Y0, X1, Y1; // pixels, y up
    float U0, V0, U1, V1;
};

enum class TextAlign { Left, Center, Right };

// What Font::Layout calls with each glyph: a reference to the caller's callable (no allocation).
using GlyphSink = Core::FunctionRef<void(const PlacedGlyph&)>;

class Font;

struct [[nodiscard]] FontResult {
    std::unique_ptr<Font> Loaded; // null on error
    std::string Error;
};

class Font {
public:
    static FontResult Load(const std::filesystem::path& path);
    static FontResult FromMemory(std::vector<std::uint8_t> ttf, std::string name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return _name; }
    // Unique per loaded font in the process (texture caches key on it).
    std::uint64_t Id() const { return _id; }

    // Metrics at a pixel size (the distance from the top of the highest ascender to the bottom of
    // the lowest descender).
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const; // negative: below the baseline
    float LineHeight(float pixelSize) const;
    // Width of the widest line and the height of all lines (LineHeight each).
    Core::Vector2 Measure(std::string_view text, float pixelSize) const;

    // The atlas for round(pixelSize), baked now if needed (about a millisecond per size).
    const GlyphAtlas& Atlas(float pixelSize);

    // Places the glyphs of `text` (lines split at '\n'): the first baseline at origin.y, each line
    // aligned about origin.x. Glyph corners are snapped to whole pixels so text stays crisp.
    // `emit` is called once per visible glyph; it is only referenced during the call (no copy, no
    // allocation), so a lambda capturing anything may be passed.
    void Layout(std::string_view text, float pixelSize, Core::Vector2 origin, TextAlign align, GlyphSink emit);

private:
    struct Impl;
    Font(std::unique_ptr<Impl> impl, std::string name);
    float LineWidth(std::string_view line, float pixelSize) const;

    std::unique_ptr<Impl> _impl;
    std::string _name;
    std::uint64_t _id = 0;
    std::map<int, GlyphAtlas> _atlases;
};

// Decodes one UTF-8 code point at text[i], advancing i; malformed bytes give U+FFFD.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i);

} // namespace Engine::Render
