// Renders a small scene offscreen at a landscape and a phone-portrait size, writes the PNGs into
// the build folder and checks the pixels: water where there is only water, the tile's grass where
// the tile projects, the UI panel and its text where the panel is.

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "engine/platform/PlatformService.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Runtime.h"
#include "tests/engine/render/integration/GpuFixture.h"
#include "tests/support/AllocationCounter.h"

namespace Engine::Render {
namespace {

using Core::Quaternion;
using Core::Vector2;
using Core::Vector3;
using Platform::ScreenSize;
using Testing::MakeGpu;

// The grass is about (0.48, 0.79, 0.31), far enough inside the limits of IsGrass to stay
// recognisable under light and shade. PanelFill and PanelText are used both to draw the panel and
// to judge its pixels.
const Color Sand = Color::Hex(0xEBCB8B);
const Color Grass = Color::Hex(0x7BC950);
const Color PanelFill = Color::Hex(0xFFFFFF, 0.94f);
const Color PanelText = Color::Hex(0x2B3440);

// The surface lies around height 0, below the tile tops at 0.91. The test that needs foam adds the
// shores to its own copy.
WaterDesc TestWater() {
    WaterDesc water;
    water.Level = 0.0f;
    water.Dimension = 6;
    water.Layers = {{{0.6f, 0.4f}, {1.0f, 1.0f}, 0.45f, false},
                    {{-0.3f, 0.5f}, {2.3f, 2.1f}, 0.15f, false},
                    {{0.8f, -0.6f}, {4.5f, 4.0f}, 0.06f, false},
                    {{1.5f, 2.0f}, {0.5f, 0.5f}, 0.06f, true}};
    return water;
}

void AddTile(Scene::Runtime& runtime, Vector3 position) {
    Scene::GameObject& tile = runtime.CreateObject("tile");
    tile.GetTransform().SetPosition(position);
    auto& model = tile.AddComponent<ModelRenderer>();
    // Parts are placed by their centres. The sand reaches from -0.5 to 0.7 and the grass from 0.69
    // to 0.91, so they overlap slightly and leave no gap. The grass is also 0.02 wider, which
    // keeps the two side faces from lying in one plane and flickering.
    model.Parts = {
        {.Mesh = MeshKind::Box, .Position = {0, 0.1f, 0}, .Scale = {3.9f, 1.2f, 3.9f}, .Tint = Sand},
        {.Mesh = MeshKind::Box, .Position = {0, 0.8f, 0}, .Scale = {3.92f, 0.22f, 3.92f}, .Tint = Grass}};
}

void AddCharacter(Scene::Runtime& runtime, Vector3 position) {
    Scene::GameObject& character = runtime.CreateObject("character");
    character.GetTransform().SetPosition(position);
    auto& model = character.AddComponent<ModelRenderer>();
    // The disc has to stay the first part: the allocation test turns Parts[0].
    model.Parts = {{.Mesh = MeshKind::Cylinder,
                    .Position = {0, 0.05f, 0},
                    .Scale = {1.7f, 0.12f, 1.7f},
                    .Tint = Color::Hex(0xFFD23F)},
                   {.Mesh = MeshKind::Sphere,
                    .Position = {0, 0.55f, 0},
                    .Scale = {1.1f, 1.1f, 1.1f},
                    .Tint = Color::Hex(0xFF8A5B)},
                   {.Mesh = MeshKind::Box,
                    .Position = {0, 0.65f, 0.55f},
                    .Scale = {0.5f, 0.6f, 0.3f},
                    .Tint = Color::Hex(0x5B8DEF)}};
}

// A small recycling plant: white and green, tall enough to show its soft shadow.
void AddPlant(Scene::Runtime& runtime, Vector3 position) {
    Scene::GameObject& plant = runtime.CreateObject("plant");
    plant.GetTransform().SetPosition(position);
    auto& model = plant.AddComponent<ModelRenderer>();
    const Color white = Color::Hex(0xF4F6F2);
    const Color green = Color::Hex(0x3FA34D);
    // The body reaches from 0.2 to 1.8 and the roof starts at 1.775, so they join. The green front
    // plate sticks 0.035 out of the body's face at z = -0.65, on the side turned to the camera,
    // and would vanish inside the body if it were moved back.
    model.Parts = {
        {.Mesh = MeshKind::Box, .Position = {0, 1.0f, 0}, .Scale = {1.6f, 1.6f, 1.3f}, .Tint = white},
        {.Mesh = MeshKind::Box, .Position = {0, 1.9f, 0}, .Scale = {1.75f, 0.25f, 1.45f}, .Tint = green},
        {.Mesh = MeshKind::Cylinder,
         .Position = {0.45f, 2.5f, 0.2f},
         .Scale = {0.35f, 0.5f, 0.35f},
         .Tint = white},
        {.Mesh = MeshKind::Box, .Position = {0, 0.75f, -0.66f}, .Scale = {0.7f, 0.7f, 0.05f}, .Tint = green}};
}

// The money counter: a rounded panel with a coin and bold numbers, top centre.
class MoneyPanel final : public IOverlaySource {
public:
    // Keeps a reference to the font, so the font's owner has to outlive the panel.
    MoneyPanel(Font& font, TextureHandle coin) : _font(font), _coin(coin) {}

    // Lays the panel out in pixels with y pointing up, scaled by the shorter side so that it looks
    // alike in both orientations. At 1280 x 720 the scale is 1 and the panel spans 490 to 790
    // across and 608 to 692 up. At 1080 x 2340 it is 1.5, giving 450 x 126. The test calls this as
    // well, to find the pixels it checks.
    Rect2D Panel(ScreenSize s) const {
        const float scale = static_cast<float>(std::min(s.Width, s.Height)) / 720.0f;
        const float w = 300.0f * scale;
        const float h = 84.0f * scale;
        const float top = static_cast<float>(s.Height) - 28.0f * scale;
        const float cx = static_cast<float>(s.Width) * 0.5f;
        return {{cx - w * 0.5f, top - h}, {cx + w * 0.5f, top}};
    }
    // Follows the same scale as the panel: 52 at a shorter side of 720, 78 at 1080.
    float TextSize(ScreenSize s) const {
        return 52.0f * static_cast<float>(std::min(s.Width, s.Height)) / 720.0f;
    }

    // Adds the pieces from back to front, shadow, panel, coin and text, because later pieces cover
    // earlier ones. Everything is derived from the drawable size on each call, so a resize needs
    // no extra step.
    void BuildOverlay(UiBatch& batch, ScreenSize drawable) override {
        const Rect2D panel = Panel(drawable);
        const float h = panel.Height();
        // The shadow is the panel's shape moved 5 pixels down; y points up, hence the minus.
        batch.AddRect({.Rect = {{panel.Min.x, panel.Min.y - 5}, {panel.Max.x, panel.Max.y - 5}},
                       .Fill = Color::Hex(0x000000, 0.12f),
                       .CornerRadius = h * 0.5f});
        batch.AddRect({.Rect = panel,
                       .Fill = PanelFill,
                       .CornerRadius = h * 0.5f,
                       .BorderWidth = 3,
                       .Border = Color::Hex(0xF2B705)});
        // The coin fills a square at the left end: with a height of 84 the padding is 12.6 and the
        // coin 58.8 on a side.
        const float pad = h * 0.15f;
        batch.AddImage(_coin,
                       {{panel.Min.x + pad, panel.Min.y + pad}, {panel.Min.x + h - pad, panel.Max.y - pad}});
        const float size = TextSize(drawable);
        // The text starts 1.1 panel heights from the left edge, clear of the coin. It is set 0.36
        // of its size below the middle, 18.7 pixels at size 52, so that the digits look centred.
        batch.AddText(_font, {.Text = "1 250",
                              .Position = {panel.Min.x + h + 0.1f * h, panel.Min.y + h * 0.5f - size * 0.36f},
                              .Size = size,
                              .Fill = PanelText});
    }

private:
    Font& _font;
    TextureHandle _coin;
};

// A gold coin drawn into an image: the image path of the 2D batch.
Image CoinImage(int size) {
    Image image;
    image.Width = image.Height = size;
    image.Pixels.resize(static_cast<std::size_t>(size * size * 4));
    // The centre lies between pixels for even sizes: 63.5 for 128. The size has to be at least 2,
    // since c is also the divisor below and would be 0 for a single pixel.
    const float c = (static_cast<float>(size) - 1.0f) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance from the centre as a share of the radius: 0 in the middle, 1 at the middle
            // of a side and about 1.41 in a corner.
            const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / c;
            // Turns the distance back into pixels inside the circle and clamps it, so alpha fades
            // over the last pixel and the corners are fully transparent. For size 128, d = 0.99
            // gives 0.635.
            const float edge = std::clamp((1.0f - d) * c, 0.0f, 1.0f);
            const bool rim = d > 0.72f;
            std::uint8_t* p = &image.Pixels[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = rim ? 232 : 255;
            p[1] = rim ? 160 : 204;
            p[2] = rim ? 20 : 60;
            p[3] = static_cast<std::uint8_t>(edge * 255.0f);
        }
    }
    return image;
}

// World point to pixel (column, row from the top).
Vector2 Project(const CameraView& camera, Vector3 world, ScreenSize size) {
    // The matrix is stored by columns, so a row is read in steps of four and the translation sits
    // in m[12] to m[15]. Depth is not needed for a pixel position, so the third row is left out.
    const Core::Matrix4 vp = camera.ViewProjection();
    const float x = vp.m[0] * world.x + vp.m[4] * world.y + vp.m[8] * world.z + vp.m[12];
    const float y = vp.m[1] * world.x + vp.m[5] * world.y + vp.m[9] * world.z + vp.m[13];
    // The point has to lie in front of the camera. Behind it w turns negative, and the division
    // would mirror the point into the picture.
    const float w = vp.m[3] * world.x + vp.m[7] * world.y + vp.m[11] * world.z + vp.m[15];
    // After the division, -1 to 1 is mapped to the picture's width and height. The y axis is
    // turned over because rows count from the top: y / w = 1 becomes row 0, and x / w = 0 becomes
    // column 640 at width 1280.
    return {(x / w * 0.5f + 0.5f) * static_cast<float>(size.Width),
            (1.0f - (y / w * 0.5f + 0.5f)) * static_cast<float>(size.Height)};
}

// Compares channels with each other instead of with a fixed colour, since waves and light change
// the brightness. White and grey fail because their red is as high as the rest.
bool IsTurquoise(Color c) {
    return c.g > c.r + 0.15f && c.b > c.r + 0.15f && c.g > 0.45f;
}
// The margin over blue is what rejects water, whose blue is high too. Sand fails on red, which is
// above its green.
bool IsGrass(Color c) {
    return c.g > c.r + 0.08f && c.g > c.b + 0.12f;
}
// The largest difference of one channel, so a limit of 0.08 holds for red, green and blue
// separately. Alpha is ignored.
float Distance(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// Mean colour of a square of pixels around (column, row).
Color Average(const Image& image, Vector2 at, int radius) {
    // Averages (2 * radius + 1) squared pixels, 25 for radius 2 and 49 for radius 3, so that one
    // odd pixel does not decide a check. The callers pick points whose whole square lies inside
    // the picture.
    Color sum{0, 0, 0, 0};
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const Color c = image.At(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
            sum.r += c.r, sum.g += c.g, sum.b += c.b, sum.a += c.a;
            ++n;
        }
    }
    return {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
}

class SceneRenderTest : public ::testing::TestWithParam<ScreenSize> {};

// Draws the whole scene through the runtime, then reads the frame back and checks places computed
// from the camera and the panel's layout. Nothing is compared with a stored picture, so small
// changes of shading do not break it.
TEST_P(SceneRenderTest, WaterTilesCharacterAndPanelLandWhereTheyProject) {
    const ScreenSize size = GetParam();
    auto gpu = MakeGpu(size);
    QUORVEL_REQUIRE_GPU(gpu);
    Renderer& renderer = *gpu.Render;

    Scene::Runtime runtime;
    Platform::PlatformService input(*gpu.Platform, runtime);
    SceneRenderer scene(renderer, *gpu.Platform, runtime);
    const float aspect = static_cast<float>(size.Width) / static_cast<float>(size.Height);
    // Three-quarter view, 50° down; the portrait phone stands further back to keep both tiles in view.
    const Vector3 focus{0, 0, 0.5f};
    const Quaternion look = Quaternion::Euler(50.0f, 0.0f, 0.0f);
    // The 30 degrees span the height, so a narrow picture shows little to the sides. At distance
    // 30 the portrait view would reach about 3.7 units left and right, less than the tiles' outer
    // edge at 4.05; at 52 it reaches about 6.4.
    const float distance = aspect < 1.0f ? 52.0f : 30.0f;
    const CameraView camera =
        CameraView::LookAt(focus - look * Vector3::Forward() * distance, focus, 30.0f, aspect);
    scene.SetCamera(camera);
    // The shore rectangles are the tiles' footprints: 2.1 + 1.95 gives the outer edge 4.05, and
    // 1.5 - 1.95 the front edge -0.45. They have to change together with the AddTile calls below.
    WaterDesc water = TestWater();
    // Foam around both tiles (3.9 wide, centred at x = ±2.1, z = 1.5).
    water.Shores = {{{-4.05f, -0.45f}, {-0.15f, 3.45f}}, {{0.15f, -0.45f}, {4.05f, 3.45f}}};
    scene.SetWater(water);

    AddTile(runtime, {-2.1f, 0, 1.5f});
    AddTile(runtime, {2.1f, 0, 1.5f});
    AddCharacter(runtime, {0.2f, 0.25f, -2.6f});
    AddPlant(runtime, {-2.9f, 0.9f, 2.4f});
    Scene::GameObject& price = runtime.CreateObject("price");
    price.GetTransform().SetPosition({2.1f, 2.2f, 1.5f});
    auto& label = price.AddComponent<LabelRenderer>();
    label.Text = "25";
    label.Height = 0.9f;
    label.TextColor = Color::Hex(0x2B3440);
    label.Background = Color::Hex(0xFFFFFF, 0.9f);

    const TextureHandle coin = renderer.CreateTexture(CoinImage(128));
    ASSERT_TRUE(coin.IsValid());
    MoneyPanel panel(renderer.BoldFont(), coin);
    scene.AddOverlay(panel);

    runtime.Tick(1.0 / 60.0);
    runtime.Tick(1.0 / 60.0);
    // Two tiles, the character, the plant and the price label. The money panel is an overlay and
    // not a component, so it is not counted.
    EXPECT_EQ(scene.RegisteredCount(), 5u);

    // The size is part of the name, so the two runs do not overwrite each other's picture.
    const std::string name = "scene_" + Platform::ToString(size) + ".png";
    const auto path = Testing::OutputPath(name);
    std::string error;
    ASSERT_TRUE(renderer.SaveScreenshot(path, &error)) << error;
    std::cout << "render test picture: " << path.string() << "\n";

    const Image frame = renderer.ReadFrame();
    // The checks below index the pixels by the requested size, so a frame of another size has to
    // stop the test here.
    ASSERT_EQ(frame.Width, size.Width);
    ASSERT_EQ(frame.Height, size.Height);

    // Not blank: the frame holds many distinct colours.
    {
        // Takes every seventh pixel in both directions and keeps the upper 5 bits of each channel,
        // packed into 15 bits. Tiny differences in shade mostly fall together this way, so more
        // than 40 values mean real variety.
        std::vector<std::uint32_t> seen;
        for (int y = 0; y < frame.Height; y += 7)
            for (int x = 0; x < frame.Width; x += 7) {
                const std::uint8_t* p = &frame.Pixels[static_cast<std::size_t>((y * frame.Width + x) * 4)];
                seen.push_back(static_cast<std::uint32_t>(p[0] >> 3) << 10 |
                               static_cast<std::uint32_t>(p[1] >> 3) << 5 | (p[2] >> 3));
            }
        std::sort(seen.begin(), seen.end());
        // unique moves repeated values to the end only where they are neighbours, so the sort has
        // to come first.
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        EXPECT_GT(seen.size(), 40u);
    }

    // Water in the lower part: the bottom corners show open water.
    const int margin = size.Width / 20;
    for (Vector2 at :
         {Vector2{static_cast<float>(margin), static_cast<float>(size.Height - margin)},
          Vector2{static_cast<float>(size.Width - margin), static_cast<float>(size.Height - margin)}}) {
        // The margin is 64 or 54 pixels, which leaves plenty of room for the square of 7 x 7.
        const Color c = Average(frame, at, 3);
        EXPECT_TRUE(IsTurquoise(c)) << "water expected at " << at.x << "," << at.y << ": " << c.r << " "
                                    << c.g << " " << c.b;
    }

    // The left tile's grass top where its centre projects.
    const Vector2 tileTop = Project(camera, {-2.1f, 0.91f, 1.5f}, size);
    // Guards the reading of the pixels below. The height 0.91 is the top face of the grass, 0.8
    // plus half of 0.22. The plant on this tile stands behind the sampled centre as the camera
    // sees it.
    ASSERT_GT(tileTop.x, 0.0f);
    ASSERT_LT(tileTop.x, static_cast<float>(size.Width));
    const Color top = Average(frame, tileTop, 2);
    EXPECT_TRUE(IsGrass(top)) << "grass expected at " << tileTop.x << "," << tileTop.y << ": " << top.r << " "
                              << top.g << " " << top.b;

    // The panel: its fill right of the text, and dark text pixels inside it.
    const Rect2D rect = panel.Panel(size);
    // The layout counts y upwards and the picture counts rows downwards, hence the subtraction. At
    // 1280 x 720 this is column 739, row 70. Being 0.6 heights from the right end keeps it clear
    // of the rounded corner, which takes 0.5.
    const Vector2 fillAt{rect.Max.x - rect.Height() * 0.6f,
                         static_cast<float>(size.Height) - (rect.Min.y + rect.Height() * 0.5f)};
    // The fill is 94% opaque, so even black behind it could pull white down by about 0.06, which
    // is within the limit.
    EXPECT_LT(Distance(Average(frame, fillAt, 2), Color::Hex(0xFFFFFF)), 0.08f);
    int textPixels = 0;
    // Walks the panel's rows, 28 to 111 at 1280 x 720, and starts one panel height in from the
    // left to leave out the coin.
    for (int y = static_cast<int>(static_cast<float>(size.Height) - rect.Max.y);
         y < static_cast<int>(static_cast<float>(size.Height) - rect.Min.y); ++y)
        for (int x = static_cast<int>(rect.Min.x + rect.Height()); x < static_cast<int>(rect.Max.x); ++x)
            if (Distance(frame.At(x, y), PanelText) < 0.12f) ++textPixels;
    // The area of the digits grows with the square of the panel's height, and so does the limit:
    // 1411 pixels at height 84 and 3175 at 126.
    EXPECT_GT(textPixels, static_cast<int>(rect.Height() * rect.Height() * 0.2f));

    // The 3D draws: sky, two mesh batches (boxes, cylinder, sphere), water, label.
    EXPECT_LE(renderer.Stats().DrawCalls, 14);
    // The panel is declared after the scene renderer and is therefore destroyed before it, so it
    // has to be taken out while it still exists.
    scene.RemoveOverlay(panel);
}

// A model's parts are drawn from matrices kept between frames: after its object moves they must
// follow it, and the place it left must show water again.
TEST(SceneRender, AMovedModelIsDrawnWhereItNowIs) {
    const ScreenSize size{640, 360};
    auto gpu = MakeGpu(size);
    QUORVEL_REQUIRE_GPU(gpu);
    Scene::Runtime runtime;
    SceneRenderer scene(*gpu.Render, *gpu.Platform, runtime);
    const Quaternion look = Quaternion::Euler(50.0f, 0.0f, 0.0f);
    const CameraView camera = CameraView::LookAt(-(look * Vector3::Forward()) * 30.0f, {0, 0, 0}, 30.0f,
                                                 static_cast<float>(size.Width) / static_cast<float>(size.Height));
    scene.SetCamera(camera);
    scene.SetWater(TestWater());
    AddTile(runtime, {-4.0f, 0, 0});
    // Finds the tile by the name AddTile gives it, which is unique here because the test adds a
    // single one.
    Scene::Transform& tile = runtime.Find("tile")->GetTransform();
    // Both places are projected once, before the move. The camera stays fixed, so the same two
    // pixels can be compared before and after.
    const Vector2 left = Project(camera, {-4.0f, 0.91f, 0}, size);
    const Vector2 right = Project(camera, {4.0f, 0.91f, 0}, size);

    runtime.Tick(1.0 / 60.0);
    runtime.Tick(1.0 / 60.0);
    Image frame = gpu.Render->ReadFrame();
    EXPECT_TRUE(IsGrass(Average(frame, left, 2)));
    // Shows that the right place does not look like grass to begin with; without this the last
    // check would prove nothing.
    EXPECT_FALSE(IsGrass(Average(frame, right, 2)));

    tile.SetPosition({4.0f, 0, 0});
    // A single Tick has to be enough: a matrix that caught up a frame late would still show the
    // tile on the left.
    runtime.Tick(1.0 / 60.0);
    frame = gpu.Render->ReadFrame();
    EXPECT_FALSE(IsGrass(Average(frame, left, 2)));
    EXPECT_TRUE(IsGrass(Average(frame, right, 2)));
}

// Steady frames of meshes, models, a label with a long text and a 2D overlay allocate nothing on
// the heap: the renderer and the scene renderer reuse their storage.
TEST(SceneRender, SteadyFramesAllocateNothing) {
    const ScreenSize size{640, 360};
    auto gpu = MakeGpu(size);
    QUORVEL_REQUIRE_GPU(gpu);
    Scene::Runtime runtime;
    SceneRenderer scene(*gpu.Render, *gpu.Platform, runtime);
    scene.SetWater(TestWater());
    AddTile(runtime, {-2.1f, 0, 1.5f});
    AddCharacter(runtime, {0.2f, 0.25f, -2.6f});
    // Lays 50 pieces out in 5 rows of 10, boxes and spheres in turn, so that both meshes have a
    // batch to refill in every frame.
    for (int i = 0; i < 50; ++i) {
        Scene::GameObject& piece = runtime.CreateObject("piece");
        piece.GetTransform().SetPosition({static_cast<float>(i % 10) - 5.0f, 0.1f, static_cast<float>(i / 10)});
        piece.AddComponent<MeshRenderer>().Mesh = i % 2 == 0 ? MeshKind::Box : MeshKind::Sphere;
    }
    Scene::GameObject& price = runtime.CreateObject("price");
    price.GetTransform().SetPosition({2.1f, 2.2f, 1.5f});
    auto& label = price.AddComponent<LabelRenderer>();
    // Too long for the storage inside a std::string, so a copy made while drawing would allocate
    // and be counted.
    label.Text = "a price far longer than a short string holds";
    label.Background = Color::Hex(0xFFFFFF, 0.9f);
    const TextureHandle coin = gpu.Render->CreateTexture(CoinImage(64));
    MoneyPanel panel(gpu.Render->BoldFont(), coin);
    scene.AddOverlay(panel);

    // Lets buffers and caches grow to their full size first. The allocations of these frames are
    // expected and lie before the count.
    for (int i = 0; i < 3; ++i)
        runtime.Tick(1.0 / 60.0);
    // Both references are looked up before counting starts, so the lookups cannot disturb the
    // result. Parts is not resized afterwards, which keeps the reference to its first element
    // valid.
    Scene::Transform& moving = runtime.Find("piece")->GetTransform();
    ModelPart& turning = runtime.Find("character")->GetComponent<ModelRenderer>()->Parts[0];
    // From here to the comparison, whatever the test itself allocates would be counted as well, so
    // the loop must stay free of strings and containers that grow.
    const long before = Quorvel::Testing::AllocationCount();
    for (int i = 0; i < 5; ++i) {
        // A moving piece and a turning model part: the caches take the change in place.
        moving.SetPosition({0.0f, 0.1f + 0.01f * static_cast<float>(i), 0.0f});
        turning.Rotation.y += 10.0f;
        runtime.Tick(1.0 / 60.0);
    }
    EXPECT_EQ(Quorvel::Testing::AllocationCount() - before, 0);
    // Proves that the measured frames really drew something, since an empty frame would allocate
    // nothing either. The pieces, the tile and the character add up to 50 + 2 + 3 = 55 instances.
    EXPECT_GT(scene.Stats().Instances, 50);
    scene.RemoveOverlay(panel);
}

// Runs the test once in landscape and once in portrait, covering both camera distances. The last
// argument builds the test names from the sizes; GoogleTest requires them to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, SceneRenderTest,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{1080, 2340}),
                         [](const auto& param) { return Platform::ToString(param.param); });

} // namespace
} // namespace Engine::Render
