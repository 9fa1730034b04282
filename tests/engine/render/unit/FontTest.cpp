/*
 * Checks font loading, measuring, atlas baking, text layout and UTF-8 decoding against a real
 * typeface from the default font directory. A loaded font owns glyph atlases keyed by whole pixel
 * size, and both measuring and layout take a size with each call, so one font object serves
 * several sizes. Errors come back as text in the load result, with a null font, instead of being
 * thrown.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace Engine::Render {
namespace {

// A failed load is recorded here but cannot end the test, because ASSERT macros need a void
// function. The caller gets a null pointer in that case, so it must assert the result before using
// it.
std::unique_ptr<Font> LoadDejaVu(const char* file = "DejaVuSans.ttf") {
    FontResult loaded = Font::Load(DefaultFontDirectory() / file);
    EXPECT_TRUE(loaded.Loaded) << loaded.Error;
    return std::move(loaded.Loaded);
}

TEST(FontTest, TheBuildCopiedBothFontsAndTheyLoad) {
    ASSERT_TRUE(LoadDejaVu("DejaVuSans.ttf"));
    ASSERT_TRUE(LoadDejaVu("DejaVuSans-Bold.ttf"));
}

TEST(FontTest, BadFontsAreErrorsNamingTheFile) {
    EXPECT_EQ(Font::Load("/nonexistent/x.ttf").Error, "/nonexistent/x.ttf: cannot open the font");
    EXPECT_EQ(Font::FromMemory({1, 2, 3}, "tiny.ttf").Error, "tiny.ttf: not a TrueType font (too short)");
    EXPECT_EQ(Font::FromMemory(std::vector<std::uint8_t>(64, 0x41), "junk.ttf").Error,
              "junk.ttf: not a TrueType font");
}

TEST(FontTest, MetricsScaleWithSizeAndTextMeasuresByItsLines) {
    auto font = LoadDejaVu();
    ASSERT_TRUE(font);
    // Descent is signed and lies below the baseline, so subtracting it adds its depth: the size
    // passed in is the full span from ascent to descent, not the height of a capital.
    EXPECT_NEAR(font->Ascent(32) - font->Descent(32), 32.0f, 0.5f);
    EXPECT_NEAR(font->LineHeight(64), 2.0f * font->LineHeight(32), 1e-3f);
    const Core::Vector2 one = font->Measure("1 250", 40);
    const Core::Vector2 longer = font->Measure("1 250 000", 40);
    // The strings have 5 and 9 characters; a factor of 1.5 leaves room for the spaces being
    // narrower than the digits.
    EXPECT_GT(longer.x, one.x * 1.5f);
    EXPECT_NEAR(one.y, font->LineHeight(40), 1e-4f);
    const Core::Vector2 lines = font->Measure("1 250 000\nab", 40);
    EXPECT_NEAR(lines.x, longer.x, 1e-3f);
    EXPECT_NEAR(lines.y, 2.0f * font->LineHeight(40), 1e-3f);
    EXPECT_EQ(font->Measure("", 40).x, 0.0f);
}

TEST(FontTest, AtlasesAreBakedOncePerWholePixelSize) {
    auto font = LoadDejaVu();
    ASSERT_TRUE(font);
    // The reference is read again after the 48-pixel atlas has been baked, so adding an atlas must
    // not move those already handed out.
    const GlyphAtlas& a = font->Atlas(24.0f);
    EXPECT_EQ(&font->Atlas(24.3f), &a); // rounds to the same size
    EXPECT_NE(&font->Atlas(48.0f), &a);
    EXPECT_EQ(a.PixelSize, 24);
    EXPECT_EQ(a.Coverage.size(), static_cast<std::size_t>(a.Width * a.Height));
    const Glyph& w = a.Find('W');
    EXPECT_GT(w.X1 - w.X0, 10.0f);
    EXPECT_GT(w.Y1, 10.0f);                   // above the baseline (y up)
    EXPECT_EQ(&a.Find(0x4E2D), &a.Find('?')); // outside the baked range
    // The glyph's texels hold ink.
    int ink = 0;
    // Texture rows run down the image while glyph coordinates run up, so V1, the top edge, is the
    // smaller value and the loop goes from V1 to V0.
    for (int y = static_cast<int>(w.V1 * a.Height); y < static_cast<int>(w.V0 * a.Height); ++y)
        for (int x = static_cast<int>(w.U0 * a.Width); x < static_cast<int>(w.U1 * a.Width); ++x)
            ink += a.Coverage[static_cast<std::size_t>(y * a.Width + x)] > 128;
    EXPECT_GT(ink, 20);
}

TEST(FontTest, LayoutSnapsToPixelsAndAligns) {
    auto font = LoadDejaVu();
    ASSERT_TRUE(font);
    auto extent = [&](TextAlign align) {
        float minX = 1e9f, maxX = -1e9f;
        int glyphs = 0;
        font->Layout("Coins 25", 30, {100.3f, 50.7f}, align, [&](const PlacedGlyph& g) {
            // Whole-pixel corners keep glyph texels lined up with screen pixels, even though the
            // pen starts at 100.3, 50.7.
            EXPECT_EQ(g.X0, std::round(g.X0));
            EXPECT_EQ(g.Y1, std::round(g.Y1));
            minX = std::min(minX, g.X0);
            maxX = std::max(maxX, g.X1);
            ++glyphs;
        });
        EXPECT_EQ(glyphs, 7); // the space has no quad
        return std::make_pair(minX, maxX);
    };
    const auto left = extent(TextAlign::Left);
    const auto centre = extent(TextAlign::Center);
    const auto right = extent(TextAlign::Right);
    // The 3-pixel tolerance covers the snapping and the blank margin between the pen position and
    // a glyph's quad.
    EXPECT_NEAR(left.first, 100.0f, 3.0f);
    EXPECT_NEAR((centre.first + centre.second) * 0.5f, 100.0f, 3.0f);
    EXPECT_NEAR(right.second, 100.0f, 3.0f);
}

TEST(FontTest, Utf8DecodesAndMalformedBytesBecomeReplacementCharacters) {
    struct Row {
        std::string Text;
        std::vector<std::uint32_t> Codepoints;
    };
    const Row rows[] = {
        {"A", {'A'}},
        {"\xC3\xA9", {0xE9}},            // é
        {"\xE2\x82\xAC", {0x20AC}},      // €
        {"\xF0\x9F\x98\x80", {0x1F600}}, // four bytes
        {"\x80"
         "A",
         {0xFFFD, 'A'}},                          // a stray continuation byte
        {"\xC3", {0xFFFD}},                       // cut short at the end
        {"\xE2\x28\xA1", {0xFFFD, 0x28, 0xFFFD}}, // a bad continuation
    };
    for (const Row& row : rows) {
        std::vector<std::uint32_t> decoded;
        // The loop has no increment because NextCodepoint advances i itself. It has to consume at
        // least one byte even on bad input, or this would never end. For E2 28 A1 it replaces only
        // E2, then decodes 28 normally, then replaces the stray A1.
        for (std::size_t i = 0; i < row.Text.size();)
            decoded.push_back(NextCodepoint(row.Text, i));
        EXPECT_EQ(decoded, row.Codepoints) << row.Text;
    }
}

} // namespace
} // namespace Engine::Render
