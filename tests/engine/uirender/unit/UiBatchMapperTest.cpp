// The UI draw items as 2D batch calls: where each lands, with what look, and what is left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/uirender/UiBatchMapper.h"

namespace Engine::UiRender {
namespace {

using Core::Vector2;
using Core::Vector3;
using Render::Rect2D;
using Render::UiBatch;
using Render::UiTexture;
using Render::UiVertex;
using Ui::DrawKind;
using Ui::RenderMode;
using Ui::TextAlignment;
using Ui::UiDrawItem;

// Holds the two font faces as raw static pointers, loaded once for the suite because every test in
// the fixture needs at least one of them or their metrics. The tests only borrow them.
class Fonts : public ::testing::Test {
protected:
    // Both load checks run before either release, so a failed load returns early with both statics
    // still null and the owning locals free whatever did load.
    static void SetUpTestSuite() {
        auto regular = Render::Font::Load(Render::DefaultFontDirectory() / "DejaVuSans.ttf");
        auto bold = Render::Font::Load(Render::DefaultFontDirectory() / "DejaVuSans-Bold.ttf");
        ASSERT_TRUE(regular.Loaded) << regular.Error;
        ASSERT_TRUE(bold.Loaded) << bold.Error;
        Regular = std::move(regular.Loaded).release();
        Bold = std::move(bold.Loaded).release();
    }
    // Frees what the setup released. Deleting null is harmless, so this also holds after a setup
    // that stopped at a failed load.
    static void TearDownTestSuite() {
        delete Regular;
        delete Bold;
        Regular = Bold = nullptr;
    }

    // Fills in the fonts alone. OverlayScale, Sprite and Project keep their defaults, and each
    // test sets those it is about on its own copy.
    UiMapContext Context() const { return {.Regular = Regular, .Bold = Bold}; }

    static Render::Font* Regular;
    static Render::Font* Bold;
};
Render::Font* Fonts::Regular = nullptr;
Render::Font* Fonts::Bold = nullptr;

// The rectangle is given as x, y, width and height in UI pixels, while the radius is in element
// units and needs unitScale to become pixels.
UiDrawItem OverlayImage(Ui::Rect rect, Ui::Color color, float radius = 0.0f, float unitScale = 1.0f) {
    UiDrawItem item;
    item.Kind = DrawKind::Image;
    item.Mode = RenderMode::ScreenSpaceOverlay;
    item.ScreenRect = rect;
    item.UnitScale = unitScale;
    item.DrawColor = color;
    item.CornerRadius = radius;
    return item;
}

// Leaves Mode and UnitScale at the item's defaults. The tests rely on these meaning an overlay
// item at one UI pixel per unit.
UiDrawItem OverlayText(Ui::Rect rect, std::string_view text, float size, TextAlignment alignment, bool bold) {
    UiDrawItem item;
    item.Kind = DrawKind::Text;
    item.ScreenRect = rect;
    item.TextContent = text;
    item.FontSize = size;
    item.Alignment = alignment;
    item.Bold = bold;
    item.DrawColor = Ui::Color::Black();
    return item;
}

// A 2 x 1 world quad facing a pinhole camera at the origin that looks along +z.
UiDrawItem WorldQuad(float depth, DrawKind kind = DrawKind::Image) {
    UiDrawItem item;
    item.Kind = kind;
    item.Mode = RenderMode::WorldSpace;
    // The corners run bottom left, top left, top right, bottom right. The quad is 2 x 1 world
    // units, and dividing by the unit scale of 0.01 gives its size in element units.
    item.Corners = {Vector3{-1, -0.5f, depth}, Vector3{-1, 0.5f, depth}, Vector3{1, 0.5f, depth},
                    Vector3{1, -0.5f, depth}};
    item.UnitScale = 0.01f; // a 200 x 100 element
    item.DrawColor = Ui::Color::White();
    return item;
}

// Focal length 100 px, centre (500, 400): a unit at depth 10 is 10 px.
std::optional<Vector3> Pinhole(Vector3 world) {
    // Only a depth of exactly zero is refused, as it would divide by zero. A point behind the
    // camera still gets a position, mirrored through the centre and with a negative z, so the
    // mapper has to judge by z.
    if (world.z == 0.0f) return std::nullopt;
    return Vector3{500.0f + 100.0f * world.x / world.z, 400.0f + 100.0f * world.y / world.z, world.z};
}

// Covers every vertex from the given quad to the end of the batch, not that quad alone. The quad
// must exist, since its first vertex (four to a quad) is read without a check. Starting from that
// vertex instead of zero keeps the origin out of the result.
Rect2D Bounds(const UiBatch& batch, std::size_t firstQuad = 0) {
    const auto& v = batch.Vertices();
    Rect2D r{{v[firstQuad * 4].X, v[firstQuad * 4].Y}, {v[firstQuad * 4].X, v[firstQuad * 4].Y}};
    for (std::size_t i = firstQuad * 4; i < v.size(); ++i) {
        r.Min = {std::min(r.Min.x, v[i].X), std::min(r.Min.y, v[i].Y)};
        r.Max = {std::max(r.Max.x, v[i].X), std::max(r.Max.y, v[i].Y)};
    }
    return r;
}

void ExpectRect(const Rect2D& actual, const Rect2D& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.Min.x, expected.Min.x, tolerance);
    EXPECT_NEAR(actual.Min.y, expected.Min.y, tolerance);
    EXPECT_NEAR(actual.Max.x, expected.Max.x, tolerance);
    EXPECT_NEAR(actual.Max.y, expected.Max.y, tolerance);
}

// Traces one image through the overlay scale: x runs 10 to 110 and doubles to 20 to 220, y runs 20
// to 70 and doubles to 40 to 140. The unit scale of 1.5 must not touch the rectangle, which is
// already in UI pixels.
TEST_F(Fonts, AnOverlayImageIsARoundedRectInDrawablePixels) {
    UiMapContext context = Context();
    context.OverlayScale = {2.0f, 2.0f}; // the drawable is twice the UI's screen
    const Ui::Color teal{0.16f, 0.62f, 0.72f, 0.9f};
    UiBatch batch;
    ASSERT_TRUE(AppendItem(OverlayImage({10, 20, 100, 50}, teal, 12.0f, 1.5f), context, batch));

    ASSERT_EQ(batch.QuadCount(), 1u);
    ExpectRect(Bounds(batch), {{20, 40}, {220, 140}});
    const UiVertex& v = batch.Vertices()[0];
    // The radius passes through both scales: 12 x 1.5 x 2 = 36.
    EXPECT_FLOAT_EQ(v.Radius, 12.0f * 1.5f * 2.0f); // element units -> UI pixels -> drawable pixels
    EXPECT_EQ(v.Fill, Render::PackRgba8(teal));
    EXPECT_EQ(v.Mode, 0.0f);
    EXPECT_EQ(batch.Commands()[0].Texture.Type, UiTexture::Kind::None);
}

TEST_F(Fonts, ASpriteDrawsItsTextureTintedAndAMissingOneFallsBackToTheFill) {
    UiMapContext context = Context();
    std::vector<std::string> asked;
    // Logs each path asked for, so the test can see the order of lookups and that none is
    // repeated. A default handle is the answer for a texture that does not exist.
    context.Sprite = [&](std::string_view path) {
        asked.emplace_back(path);
        return path == "ui/coin.png" ? Render::TextureHandle{7} : Render::TextureHandle{};
    };
    UiDrawItem coin = OverlayImage({0, 0, 64, 64}, {1, 0.5f, 0.5f, 1}, 8.0f);
    coin.Sprite = "ui/coin.png";
    UiDrawItem broken = OverlayImage({100, 0, 64, 64}, {0.2f, 0.4f, 0.6f, 1});
    broken.Sprite = "ui/missing.png";

    UiBatch batch;
    ASSERT_TRUE(AppendItem(coin, context, batch));
    ASSERT_TRUE(AppendItem(broken, context, batch));
    EXPECT_EQ(asked, (std::vector<std::string>{"ui/coin.png", "ui/missing.png"}));
    ASSERT_EQ(batch.QuadCount(), 2u);
    EXPECT_EQ(batch.Vertices()[0].Mode, 1.0f);
    EXPECT_EQ(batch.Vertices()[0].Fill, Render::PackRgba8({1, 0.5f, 0.5f, 1})); // the tint
    EXPECT_FLOAT_EQ(batch.Vertices()[0].Radius, 8.0f);
    EXPECT_EQ(batch.Commands()[0].Texture.Type, UiTexture::Kind::Image);
    EXPECT_EQ(batch.Commands()[0].Texture.Image, Render::TextureHandle{7});
    // Vertex 4 is the first vertex of the second quad, the image whose sprite was not found.
    EXPECT_EQ(batch.Vertices()[4].Mode, 0.0f); // the plain fill
    EXPECT_EQ(batch.Vertices()[4].Fill, Render::PackRgba8({0.2f, 0.4f, 0.6f, 1}));
}

TEST_F(Fonts, TextIsPlacedByItsAlignmentInsideTheRectangle) {
    const Rect2D rect{{100, 200}, {300, 260}};
    const float size = 20.0f;
    const float ascent = Regular->Ascent(size);
    const float descent = Regular->Descent(size);
    // Y grows upwards and the origin is a baseline, with descent negative below it. With an ascent
    // of 18 and a descent of -5 the box is 23 high, so the baseline is 230 + 11.5 - 18 = 223.5 and
    // the box spans 218.5 to 241.5, centred on 230.
    const float middle = 230.0f + (ascent - descent) * 0.5f - ascent; // the line's box centred
    struct Case {
        TextAlignment Alignment;
        Vector2 Origin;
        Render::TextAlign Align;
    };
    // Horizontally the origin is the left edge, middle or right edge of the rectangle, and Align
    // says which part of the text sits on it. Vertically, Upper puts the ascent at 260 and Lower
    // puts the descent at 200.
    const Case cases[] = {
        {TextAlignment::UpperLeft, {100, 260 - ascent}, Render::TextAlign::Left},
        {TextAlignment::UpperCenter, {200, 260 - ascent}, Render::TextAlign::Center},
        {TextAlignment::UpperRight, {300, 260 - ascent}, Render::TextAlign::Right},
        {TextAlignment::MiddleLeft, {100, middle}, Render::TextAlign::Left},
        {TextAlignment::MiddleCenter, {200, middle}, Render::TextAlign::Center},
        {TextAlignment::MiddleRight, {300, middle}, Render::TextAlign::Right},
        {TextAlignment::LowerLeft, {100, 200 - descent}, Render::TextAlign::Left},
        {TextAlignment::LowerCenter, {200, 200 - descent}, Render::TextAlign::Center},
        {TextAlignment::LowerRight, {300, 200 - descent}, Render::TextAlign::Right},
    };
    for (const Case& c : cases) {
        // Names the alignment in a failure message, since all nine cases share the same checks.
        SCOPED_TRACE(static_cast<int>(c.Alignment));
        const TextPlacement placed = PlaceText(rect, c.Alignment, *Regular, size, "Coins");
        EXPECT_NEAR(placed.Origin.x, c.Origin.x, 1e-3f);
        EXPECT_NEAR(placed.Origin.y, c.Origin.y, 1e-3f);
        EXPECT_EQ(placed.Align, c.Align);
    }

    // Several lines: the block is aligned, so the last line sits on the bottom and the block is
    // centred as a whole.
    const float line = Regular->LineHeight(size);
    // The origin is the first line's baseline. With three lines it lies two line heights above the
    // last one, which takes the place a single line would have.
    EXPECT_NEAR(PlaceText(rect, TextAlignment::LowerLeft, *Regular, size, "a\nb\nc").Origin.y,
                200 - descent + 2 * line, 1e-3f);
    // A second line adds one line height to the block. With the sample metrics and a line height
    // of 24 the block is 47 high, and the first baseline is 230 + 23.5 - 18 = 235.5.
    EXPECT_NEAR(PlaceText(rect, TextAlignment::MiddleLeft, *Regular, size, "a\nb").Origin.y,
                230 + (ascent - descent + line) * 0.5f - ascent, 1e-3f);
    // Further lines grow downwards, so the top alignment gives the same origin as for one line.
    EXPECT_NEAR(PlaceText(rect, TextAlignment::UpperLeft, *Regular, size, "a\nb").Origin.y, 260 - ascent, 1e-3f);
}

TEST_F(Fonts, TextUsesTheBoldOrRegularFaceAtItsPixelSizeCentredInItsRectangle) {
    UiMapContext context = Context();
    context.OverlayScale = {1.5f, 1.5f};
    UiBatch batch;
    // 20 units at 1 UI pixel a unit, 1.5 drawable pixels a UI pixel: 30 px.
    ASSERT_TRUE(AppendItem(OverlayText({100, 100, 400, 100}, "1250", 20, TextAlignment::MiddleCenter, true),
                           context, batch));
    // One quad per character of "1250", all under a single command because they share one font and
    // size.
    ASSERT_EQ(batch.QuadCount(), 4u);
    ASSERT_EQ(batch.Commands().size(), 1u);
    const UiTexture& texture = batch.Commands()[0].Texture;
    EXPECT_EQ(texture.Type, UiTexture::Kind::Glyphs);
    EXPECT_EQ(texture.GlyphFont, Bold);
    EXPECT_EQ(texture.GlyphSize, 30);
    const Rect2D glyphs = Bounds(batch);
    // The item's rectangle of 100 to 500 by 100 to 200 after the scale of 1.5.
    const Rect2D drawn{{150, 150}, {750, 300}};
    // The glyph quads need not be centred to the exact pixel, hence the tolerance of two.
    // Vertically the test only asks that they stay inside the rectangle.
    EXPECT_NEAR((glyphs.Min.x + glyphs.Max.x) * 0.5f, (drawn.Min.x + drawn.Max.x) * 0.5f, 2.0f);
    EXPECT_GT(glyphs.Min.y, drawn.Min.y);
    EXPECT_LT(glyphs.Max.y, drawn.Max.y);

    // A fresh batch, so that command 0 is the regular text and not the bold one above.
    UiBatch regular;
    ASSERT_TRUE(AppendItem(OverlayText({0, 0, 100, 40}, "a", 20, TextAlignment::UpperLeft, false), Context(), regular));
    EXPECT_EQ(regular.Commands()[0].Texture.GlyphFont, Regular);
}

TEST_F(Fonts, TextThatCannotBeDrawnIsLeftOutAndHugeTextIsCapped) {
    UiBatch batch;
    UiMapContext noFonts;
    EXPECT_FALSE(AppendItem(OverlayText({0, 0, 100, 40}, "a", 20, TextAlignment::UpperLeft, false), noFonts, batch));
    // One pixel is too small to draw, even with a font present.
    EXPECT_FALSE(AppendItem(OverlayText({0, 0, 100, 40}, "a", 1, TextAlignment::UpperLeft, false), Context(), batch));
    EXPECT_FALSE(AppendItem(OverlayText({0, 0, 100, 40}, "", 20, TextAlignment::UpperLeft, false), Context(), batch));
    UiDrawItem clear = OverlayText({0, 0, 100, 40}, "a", 20, TextAlignment::UpperLeft, false);
    clear.DrawColor = Ui::Color::Clear();
    EXPECT_FALSE(AppendItem(clear, Context(), batch));
    // The refused items share one batch, so this also shows that a refusal leaves no partial
    // geometry behind.
    EXPECT_TRUE(batch.Empty());

    ASSERT_TRUE(AppendItem(OverlayText({0, 0, 4000, 4000}, "W", 3000, TextAlignment::UpperLeft, false), Context(),
                           batch));
    // The text asks for 3000 px, but the glyph size stops at the maximum instead of the item being
    // refused.
    EXPECT_EQ(batch.Commands()[0].Texture.GlyphSize, static_cast<int>(MaximumTextPixels));
}

TEST_F(Fonts, AWorldItemIsProjectedAndItsUnitsScaleWithDistance) {
    UiMapContext context = Context();
    context.Project = Pinhole;
    UiDrawItem panel = WorldQuad(10.0f);
    panel.CornerRadius = 50.0f; // element units: 0.5 world units, 5 px at depth 10
    const std::optional<PlacedItem> placed = PlaceItem(panel, context);
    ASSERT_TRUE(placed);
    // At depth 10 the half width of 1 becomes 10 px around 500 and the half height of 0.5 becomes
    // 5 px around 400.
    ExpectRect(placed->Rect, {{490, 395}, {510, 405}});
    // 20 px across 200 element units gives 0.1, the factor that turns the radius of 50 into 5 px
    // below.
    EXPECT_NEAR(placed->PixelsPerUnit, 0.1f, 1e-4f);
    UiBatch batch;
    ASSERT_TRUE(AppendItem(panel, context, batch));
    EXPECT_NEAR(batch.Vertices()[0].Radius, 5.0f, 1e-3f);

    // Twice as near: twice the pixels, and text sizes rounded to the atlas steps.
    UiDrawItem label = WorldQuad(5.0f, DrawKind::Text);
    label.TextContent = "25";
    label.FontSize = 83.0f; // 0.83 world units: 16.6 px at depth 5
    label.Alignment = TextAlignment::MiddleCenter;
    ASSERT_TRUE(AppendItem(label, context, batch));
    // At depth 5 a unit is 0.2 px, so 83 units give 16.6 px, rounded to a whole pixel. The panel's
    // command comes first in this batch, hence back().
    EXPECT_EQ(batch.Commands().back().Texture.GlyphSize, 17);
    label.FontSize = 410.0f; // 82 px
    ASSERT_TRUE(AppendItem(label, context, batch));
    // 82 lies halfway between the steps 80 and 84 and rounds up.
    EXPECT_EQ(batch.Commands().back().Texture.GlyphSize, 84);
}

TEST_F(Fonts, AWorldItemBehindTheCameraOrWithoutOneIsLeftOut) {
    UiMapContext context = Context();
    UiBatch batch;
    EXPECT_FALSE(AppendItem(WorldQuad(10.0f), context, batch)) << "no projection";
    context.Project = Pinhole;
    // The pinhole does return a position for this quad, so only the negative depth can rule it
    // out.
    EXPECT_FALSE(AppendItem(WorldQuad(-10.0f), context, batch)) << "behind";
    UiDrawItem straddling = WorldQuad(10.0f);
    // This corner projects to (600, 450), far on the other side of the quad from its proper place
    // at (490, 395).
    straddling.Corners[0].z = -1.0f; // one corner behind: its bounds would be meaningless
    EXPECT_FALSE(AppendItem(straddling, context, batch));
    // Here a projection is set but yields no point, unlike the first case where none is set at
    // all.
    context.Project = [](Vector3) { return std::optional<Vector3>{}; };
    EXPECT_FALSE(AppendItem(WorldQuad(10.0f), context, batch)) << "the camera is gone";
    EXPECT_TRUE(batch.Empty());
}

TEST(QuantiseWorldTextSize, WholePixelsThenStepsOfFour) {
    // Up to 32 a size rounds to the nearest pixel, and above that to the nearest multiple of four:
    // 33 / 4 = 8.25 gives 8 steps or 32, while 34.1 / 4 = 8.525 gives 9 steps or 36. A size under
    // half a pixel becomes 0.
    const std::pair<float, float> cases[] = {{0.4f, 0}, {7.4f, 7}, {7.6f, 8}, {32.0f, 32}, {33.0f, 32},
                                             {34.1f, 36}, {101.0f, 100}, {102.5f, 104}};
    for (auto [in, out] : cases)
        EXPECT_EQ(QuantiseWorldTextSize(in), out) << in;
}

} // namespace
} // namespace Engine::UiRender
