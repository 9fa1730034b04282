/*
 * Loads TrueType fonts, measures text and turns it into textured quads. FromMemory checks the
 * bytes and reads the vertical metrics; Load only reads a file and passes it on. Measuring works
 * on the font's own metrics and bakes nothing, while Layout asks Atlas for a coverage bitmap,
 * baked on first use and kept per whole pixel size. Layout and LineWidth walk the text with
 * NextCodepoint and add the same kerning, so that alignment agrees with what is placed.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

// The packer first: the font baker uses it when it is there. Both with internal linkage, so no
// other module's copy clashes.
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace Engine::Render {

namespace {
// Counts up from 1 and does not go back when a font is destroyed, so a later font does not take
// over an earlier one's id.
std::uint64_t nextFontId = 1;
constexpr int GlyphCount = GlyphAtlas::LastCodepoint - GlyphAtlas::FirstCodepoint + 1;
constexpr int MaximumAtlasSide = 4096;
constexpr int MaximumPixelSize = 512;
} // namespace

// Info points into the bytes of Data, so the two live and die together and Data must not be
// changed or resized once the font is initialised.
struct Font::Impl {
    std::vector<std::uint8_t> Data;
    stbtt_fontinfo Info{};
    int Ascent = 0, Descent = 0, LineGap = 0; // font units
};

const Glyph& GlyphAtlas::Find(std::uint32_t codepoint) const {
    if (codepoint < static_cast<std::uint32_t>(FirstCodepoint) ||
        codepoint > static_cast<std::uint32_t>(LastCodepoint))
        codepoint = '?';
    return Glyphs[codepoint - static_cast<std::uint32_t>(FirstCodepoint)];
}

// Needs i < text.size(). Every path moves i forward by at least one byte, so loops over broken
// text still end. The bytes E2 82 AC give cp = 0x2, then 0x82, then 0x20AC, and i moves by 3.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    }
    if ((c & 0xE0) == 0xC0)
        extra = 1, cp = c & 0x1Fu;
    else if ((c & 0xF0) == 0xE0)
        extra = 2, cp = c & 0x0Fu;
    else if ((c & 0xF8) == 0xF0)
        extra = 3, cp = c & 0x07u;
    else {
        // A stray continuation byte or an impossible lead byte: skip just this one.
        ++i;
        return 0xFFFD;
    }
    // The sequence would run past the end, so the remaining bytes together count as one
    // replacement character.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        i = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence without consuming it: C3 41 gives 0xFFFD
            // and then 'A'.
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3Fu);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

Font::Font(std::unique_ptr<Impl> impl, std::string name)
    : _impl(std::move(impl)), _name(std::move(name)), _id(nextFontId++) {}

Font::~Font() = default;

FontResult Font::FromMemory(std::vector<std::uint8_t> ttf, std::string name) {
    FontResult result;
    auto impl = std::make_unique<Impl>();
    impl->Data = std::move(ttf);
    // The stb calls below take a pointer without a length, so a buffer too short for a font header
    // has to be refused first.
    if (impl->Data.size() < 12) {
        result.Error = name + ": not a TrueType font (too short)";
        return result;
    }
    const int offset = stbtt_GetFontOffsetForIndex(impl->Data.data(), 0);
    if (offset < 0 || stbtt_InitFont(&impl->Info, impl->Data.data(), offset) == 0) {
        result.Error = name + ": not a TrueType font";
        return result;
    }
    stbtt_GetFontVMetrics(&impl->Info, &impl->Ascent, &impl->Descent, &impl->LineGap);
    // The pixel scale divides by this difference, so it must not be zero.
    if (impl->Ascent - impl->Descent <= 0) {
        result.Error = name + ": the font has no vertical metrics";
        return result;
    }
    result.Loaded.reset(new Font(std::move(impl), std::move(name)));
    return result;
}

FontResult Font::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {nullptr, path.string() + ": cannot open the font"};
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromMemory(std::move(bytes), path.string());
}

float Font::Ascent(float pixelSize) const {
    return static_cast<float>(_impl->Ascent) * stbtt_ScaleForPixelHeight(&_impl->Info, pixelSize);
}
float Font::Descent(float pixelSize) const {
    return static_cast<float>(_impl->Descent) * stbtt_ScaleForPixelHeight(&_impl->Info, pixelSize);
}
// The scale makes ascent minus descent equal pixelSize. With ascent 1900, descent -500, gap 200
// and size 24 it is 24 / 2400 = 0.01, so the line height is 26.
float Font::LineHeight(float pixelSize) const {
    return static_cast<float>(_impl->Ascent - _impl->Descent + _impl->LineGap) *
           stbtt_ScaleForPixelHeight(&_impl->Info, pixelSize);
}

float Font::LineWidth(std::string_view line, float pixelSize) const {
    const float scale = stbtt_ScaleForPixelHeight(&_impl->Info, pixelSize);
    float width = 0.0f;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < line.size();) {
        const std::uint32_t cp = NextCodepoint(line, i);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&_impl->Info, static_cast<int>(cp), &advance, &bearing);
        if (previous != 0)
            width += static_cast<float>(stbtt_GetCodepointKernAdvance(
                         &_impl->Info, static_cast<int>(previous), static_cast<int>(cp))) *
                     scale;
        width += static_cast<float>(advance) * scale;
        previous = cp;
    }
    return width;
}

// Newlines separate lines, so empty text counts as one line and "a\n" as two.
Core::Vector2 Font::Measure(std::string_view text, float pixelSize) const {
    float widest = 0.0f;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        widest = std::max(widest, LineWidth(line, pixelSize));
        ++lines;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return {widest, static_cast<float>(lines) * LineHeight(pixelSize)};
}

const GlyphAtlas& Font::Atlas(float pixelSize) {
    // The rounded size is the cache key: 17.6 shares the atlas of 18, and anything above 512 uses
    // that of 512.
    const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, MaximumPixelSize);
    auto found = _atlases.find(size);
    if (found != _atlases.end()) return found->second;

    GlyphAtlas atlas;
    atlas.PixelSize = size;
    std::vector<stbtt_packedchar> packed(GlyphCount);
    // Start near the expected area and double until every glyph fits.
    int side = 256;
    // The estimate is half a size-by-size square per glyph. With 100 glyphs at size 48 that is
    // 115200 pixels, more than 256 * 256, so the search would start at 512.
    while (side < MaximumAtlasSide && side * side < size * size * GlyphCount / 2)
        side *= 2;
    for (;; side = std::min(side * 2, MaximumAtlasSide)) {
        atlas.Width = atlas.Height = side;
        // Each attempt starts from a cleared bitmap of the new size, so nothing of a failed
        // attempt remains in it.
        atlas.Coverage.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
        stbtt_pack_context context;
        // The padding of one pixel keeps filtered sampling from picking up a neighbouring glyph.
        bool ok = stbtt_PackBegin(&context, atlas.Coverage.data(), side, side, 0, 1, nullptr) != 0;
        if (ok) {
            stbtt_PackSetOversampling(&context, 1, 1);
            ok = stbtt_PackFontRange(&context, _impl->Data.data(), 0, static_cast<float>(size),
                                     GlyphAtlas::FirstCodepoint, GlyphCount, packed.data()) != 0;
            stbtt_PackEnd(&context);
        }
        if (ok || side >= MaximumAtlasSide) break;
    }
    atlas.Glyphs.resize(GlyphCount);
    for (int i = 0; i < GlyphCount; ++i) {
        const stbtt_packedchar& p = packed[static_cast<std::size_t>(i)];
        Glyph& g = atlas.Glyphs[static_cast<std::size_t>(i)];
        // stb's offsets are y down from the baseline; UI space is y up.
        g.X0 = p.xoff;
        g.X1 = p.xoff2;
        // A glyph reaching from 12 above to 3 below the baseline has yoff = -12 and yoff2 = 3,
        // which gives Y0 = -3 and Y1 = 12.
        g.Y0 = -p.yoff2;
        g.Y1 = -p.yoff;
        g.U0 = static_cast<float>(p.x0) / static_cast<float>(atlas.Width);
        g.U1 = static_cast<float>(p.x1) / static_cast<float>(atlas.Width);
        g.V0 = static_cast<float>(p.y1) / static_cast<float>(atlas.Height); // bottom edge
        g.V1 = static_cast<float>(p.y0) / static_cast<float>(atlas.Height); // top edge
        g.Advance = p.xadvance;
    }
    return _atlases.emplace(size, std::move(atlas)).first->second;
}

// origin.y is the first baseline; origin.x is the left edge, centre or right edge of each line,
// depending on align. emit runs once per visible glyph, in text order.
void Font::Layout(std::string_view text, float pixelSize, Core::Vector2 origin, TextAlign align, GlyphSink emit) {
    const GlyphAtlas& atlas = Atlas(pixelSize);
    // The atlas is baked at a whole size; a fractional request scales its quads slightly.
    const float k = pixelSize / static_cast<float>(atlas.PixelSize);
    // Two scales are in use: k resizes atlas pixels, while this one converts the font units of the
    // kerning table.
    const float scale = stbtt_ScaleForPixelHeight(&_impl->Info, pixelSize);
    float baseline = std::round(origin.y);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        float pen = origin.x;
        if (align != TextAlign::Left) {
            const float width = LineWidth(line, pixelSize);
            pen -= align == TextAlign::Center ? width * 0.5f : width;
        }
        pen = std::round(pen);
        std::uint32_t previous = 0;
        for (std::size_t i = 0; i < line.size();) {
            const std::uint32_t cp = NextCodepoint(line, i);
            if (previous != 0)
                pen += static_cast<float>(stbtt_GetCodepointKernAdvance(
                           &_impl->Info, static_cast<int>(previous), static_cast<int>(cp))) *
                       scale;
            const Glyph& g = atlas.Find(cp);
            // A glyph with an empty box, such as a space, emits no quad but still advances the
            // pen.
            if (g.X1 > g.X0 && g.Y1 > g.Y0) {
                PlacedGlyph placed;
                placed.X0 = std::round(pen + g.X0 * k);
                placed.Y0 = baseline + std::round(g.Y0 * k);
                // The size is rounded apart from the position, so a glyph keeps its size wherever
                // the pen falls. With a width of 7.2 at 10.4, rounding both edges would give 10 to
                // 18, but this gives 10 to 17.
                placed.X1 = placed.X0 + std::round((g.X1 - g.X0) * k);
                placed.Y1 = placed.Y0 + std::round((g.Y1 - g.Y0) * k);
                placed.U0 = g.U0;
                placed.V0 = g.V0;
                placed.U1 = g.U1;
                placed.V1 = g.V1;
                emit(placed);
            }
            // The pen keeps its fraction, so rounding errors do not add up along the line.
            pen += g.Advance * k;
            previous = cp;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
        // Whole steps keep each later baseline on the pixel grid; y points up, so the next line is
        // lower.
        baseline -= std::round(LineHeight(pixelSize));
    }
}

} // namespace Engine::Render
