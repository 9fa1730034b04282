/*
 * Checks how rectangles, images and text become one shared list of quads, cut into draw commands
 * by texture. Each Add call appends four vertices and six indices per quad and either extends the
 * last command or opens a new one, so the order of calls is also the drawing order. Clear empties
 * the batch for the next frame.
 */
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/render/UiBatch.h"
#include "tests/support/AllocationCounter.h"

namespace Engine::Render {
namespace {

std::unique_ptr<Font> LoadFont() {
    FontResult loaded = Font::Load(DefaultFontDirectory() / "DejaVuSans-Bold.ttf");
    EXPECT_TRUE(loaded.Loaded) << loaded.Error;
    return std::move(loaded.Loaded);
}

TEST(UiBatchTest, ARoundedRectIsOneQuadCarryingItsShape) {
    UiBatch batch;
    batch.AddRect({.Rect = {{10, 20}, {110, 60}},
                   .Fill = Color::Hex(0x112233),
                   .CornerRadius = 500,
                   .BorderWidth = 2,
                   .Border = Color::White()});
    ASSERT_EQ(batch.QuadCount(), 1u);
    ASSERT_EQ(batch.Commands().size(), 1u);
    // The rectangle is 100 by 40 with its centre at (60, 40). Local coordinates are measured from
    // that centre, so the corner (10, 20) becomes (-50, -20).
    const UiVertex& bottomLeft = batch.Vertices()[0];
    EXPECT_EQ(bottomLeft.X, 10.0f);
    EXPECT_EQ(bottomLeft.Y, 20.0f);
    EXPECT_EQ(bottomLeft.LocalX, -50.0f);
    EXPECT_EQ(bottomLeft.LocalY, -20.0f);
    EXPECT_EQ(bottomLeft.HalfW, 50.0f);
    EXPECT_EQ(bottomLeft.Radius, 20.0f); // clamped to half the shorter side
    EXPECT_EQ(bottomLeft.BorderWidth, 2.0f);
    EXPECT_EQ(bottomLeft.Mode, 0.0f);
}

TEST(UiBatchTest, NothingVisibleAddsNothing) {
    UiBatch batch;
    batch.AddRect({.Rect = {{10, 10}, {10, 50}}});                     // no width
    batch.AddRect({.Rect = {{0, 0}, {5, 5}}, .Fill = Color::Clear()}); // invisible
    batch.AddImage(TextureHandle{}, {{0, 0}, {5, 5}});                 // no texture
    auto font = LoadFont();
    ASSERT_TRUE(font);
    batch.AddText(*font, {.Text = "", .Size = 20});
    batch.AddText(*font, {.Text = "x", .Size = 0});
    EXPECT_TRUE(batch.Empty());
}

TEST(UiBatchTest, RunsSplitOnlyWhereTheTextureChanges) {
    auto font = LoadFont();
    ASSERT_TRUE(font);
    UiBatch batch;
    // The batch only records the handle, so no texture has to exist behind the number.
    const TextureHandle coin{7};
    batch.AddRect({.Rect = {{0, 0}, {300, 80}}});                             // shape: joins the next run
    batch.AddImage(coin, {{10, 10}, {70, 70}});                               // run 1: the coin
    batch.AddRect({.Rect = {{80, 10}, {90, 70}}});                            // still run 1
    batch.AddText(*font, {.Text = "250", .Position = {100, 30}, .Size = 40}); // run 2: glyphs at 40
    batch.AddText(*font, {.Text = "+5", .Position = {200, 30}, .Size = 40});  // same atlas: run 2
    batch.AddText(*font, {.Text = "x", .Position = {250, 30}, .Size = 20});   // run 3: another size
    batch.AddImage(coin, {{10, 10}, {70, 70}});                               // run 4
    const auto& runs = batch.Commands();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].Texture.Type, UiTexture::Kind::Image);
    // The panel, the coin and the second rectangle make three quads of six indices. A plain shape
    // needs no texture, so it never forces a split.
    EXPECT_EQ(runs[0].IndexCount, 3u * 6u);
    EXPECT_EQ(runs[1].Texture.Type, UiTexture::Kind::Glyphs);
    EXPECT_EQ(runs[1].Texture.GlyphSize, 40);
    // "250" and "+5" together give five glyph quads. They share a run because both use the
    // 40-pixel atlas of the same font.
    EXPECT_EQ(runs[1].IndexCount, 5u * 6u);
    EXPECT_EQ(runs[2].Texture.GlyphSize, 20);
    // Runs cover the index list without gaps: each starts where the one before it ended.
    EXPECT_EQ(runs[3].FirstIndex, runs[2].FirstIndex + runs[2].IndexCount);
    EXPECT_EQ(batch.Indices().size(), batch.QuadCount() * 6);
}

TEST(UiBatchTest, ImageRowsRunDownTheImageWhileUiRunsUp) {
    UiBatch batch;
    batch.AddImage(TextureHandle{1}, {{0, 0}, {10, 10}}, Color::White(), {{0.25f, 0.0f}, {0.75f, 0.5f}});
    const auto& v = batch.Vertices();
    // bottom-left, top-left, top-right, bottom-right
    EXPECT_EQ(v[0].U, 0.25f);
    EXPECT_EQ(v[0].V, 0.5f); // the bottom edge samples the lower rows
    EXPECT_EQ(v[1].V, 0.0f);
    EXPECT_EQ(v[2].U, 0.75f);
    // Mode tells the kinds of quad apart: 1 for an image, where the plain rectangle above has 0.
    EXPECT_EQ(v[0].Mode, 1.0f);
}

} // namespace
} // namespace Engine::Render

namespace Engine::Render {
namespace {

// Text goes through the font's glyph callback by reference: once the batch's buffers have grown,
// laying out a frame's labels again allocates nothing.
TEST(UiBatchTest, TextInSteadyFramesDoesNotAllocate) {
    auto font = LoadFont();
    ASSERT_NE(font, nullptr);
    UiBatch batch;
    const auto frame = [&] {
        batch.Clear();
        for (int i = 0; i < 20; ++i) {
            batch.AddText(*font, {.Text = "Money 12,345", .Position = {10.0f, 20.0f * static_cast<float>(i)},
                                  .Size = 24.0f, .Fill = Color::White()});
        }
    };
    // The first frame is allowed to allocate: it bakes the 24-pixel atlas and grows the vertex,
    // index and command buffers.
    frame();
    const std::size_t quads = batch.QuadCount();
    // "Money 12,345" has 11 visible characters, so 20 labels make about 220 quads, above the bound
    // of 200.
    EXPECT_GT(quads, 20u * 10u);
    const long before = Quorvel::Testing::AllocationCount();
    frame();
    EXPECT_EQ(Quorvel::Testing::AllocationCount() - before, 0);
    // An equal quad count shows that the second frame did the same work and did not avoid
    // allocating by drawing less.
    EXPECT_EQ(batch.QuadCount(), quads);
}

} // namespace
} // namespace Engine::Render
