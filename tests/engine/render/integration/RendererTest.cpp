// The renderer against a real GLES 3 context: the water shader against the CPU wave formula,
// draw calls that stay flat as objects grow, the scene components' registration, particles and
// the screenshot refusals.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/PlatformService.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Runtime.h"
#include "tests/engine/render/integration/GpuFixture.h"

namespace Engine::Render {
namespace {

using Core::Matrix4;
using Core::Quaternion;
using Core::Vector2;
using Core::Vector3;
using Testing::MakeGpu;

// Places the eye on the far end of the view ray: the forward vector is pitched 50 degrees down,
// negated and scaled, so LookAt from there back to the origin keeps that pitch at every distance.
// At distance 30 the eye stands about 23 up (30 * sin 50) and 19.3 back (30 * cos 50).
CameraView BoardCamera(float aspect, float distance = 30.0f) {
    const Quaternion look = Quaternion::Euler(50.0f, 0.0f, 0.0f);
    return CameraView::LookAt(-(look * Vector3::Forward()) * distance, {0, 0, 0}, 30.0f, aspect);
}

// Runs one water description through two implementations, the shader on the GPU and WaveHeight on
// the CPU, and compares them point by point. Code that floats things on the water by the CPU
// formula can match the picture only while the two agree, so a change to one formula has to be
// made in the other as well.
TEST(RendererTest, TheWaterShaderRaisesTheSurfaceExactlyAsTheCpuFormula) {
    auto gpu = MakeGpu({64, 64});
    QUORVEL_REQUIRE_GPU(gpu);
    WaterDesc water;
    water.Level = 0.3f;
    water.Dimension = 7;
    // Two layers have the last flag off and one has it on, so both settings of the flag are
    // compared.
    water.Layers = {{{0.6f, 0.4f}, {1.0f, 1.0f}, 0.45f, false},
                    {{-0.3f, 0.5f}, {2.3f, 2.1f}, 0.15f, false},
                    {{1.5f, 2.0f}, {0.5f, 0.7f}, 0.2f, true}};
    std::vector<Vector2> points;
    // The uneven steps, 2.37 and 1.93, give 51 rows of 63 points and keep the samples from falling
    // on the same phase of a wave again and again.
    for (float z = -60.0f; z <= 60.0f; z += 2.37f)
        for (float x = -60.0f; x <= 60.0f; x += 1.93f)
            points.push_back({x, z});
    for (float time : {0.0f, 1.25f, 47.5f}) {
        // The heights come back in the order of the points, which is why index i can be compared
        // directly. The size is asserted first, because a short result would make the loop below
        // read past its end.
        const std::vector<float> gpuHeights = gpu.Render->WaveHeightsOnGpu(water, time, points);
        ASSERT_EQ(gpuHeights.size(), points.size());
        // Keeping the largest error gives one failure message per time instead of thousands, and
        // it shows how far off the worst point is.
        float worst = 0.0f;
        for (std::size_t i = 0; i < points.size(); ++i)
            worst =
                std::max(worst, std::fabs(gpuHeights[i] - WaveHeight(water, points[i].x, points[i].y, time)));
        EXPECT_LT(worst, 2e-4f) << "at time " << time;
    }
}

// Draws the same three mesh kinds with 100 and then 10000 objects. Instancing has to absorb the
// growth: the instance and triangle counts rise while the number of draw calls stays the same.
TEST(RendererTest, DrawCallsStayFlatAsTheObjectCountGrows) {
    auto gpu = MakeGpu({320, 240});
    QUORVEL_REQUIRE_GPU(gpu);
    Renderer& r = *gpu.Render;
    // Draws one complete frame and returns its counters. The deduced return type makes this a
    // copy, so the numbers of the first frame survive the second one.
    auto frame = [&](int objects) {
        r.BeginFrame({320, 240});
        r.SetCamera(BoardCamera(320.0f / 240.0f, 120.0f));
        const MeshKind kinds[] = {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder};
        for (int i = 0; i < objects; ++i) {
            // Fills a grid of 100 columns, row by row: object 0 lands at (-50, -50), object 250 at
            // (0, -48) and object 9999 at (49, 49).
            const float x = static_cast<float>(i % 100) - 50.0f;
            const float z = static_cast<float>(i / 100) - 50.0f;
            // The kinds alternate from object to object, so batches have to be gathered by mesh
            // and not by runs of equal calls. The unsigned multiplication wraps and scatters the
            // colours, which must not split a batch either.
            r.DrawMesh(r.BuiltInMesh(kinds[i % 3]), Matrix4::TRS({x, 0, z}, {}, {0.6f, 0.6f, 0.6f}),
                       Color::Hex(static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF));
        }
        r.EndFrame(false);
        return r.Stats();
    };
    const FrameStats small = frame(100);
    const FrameStats large = frame(10000);
    EXPECT_EQ(small.DrawCalls, large.DrawCalls);
    // The sum is 7, so the limit leaves room for one more call.
    EXPECT_LE(large.DrawCalls, 8); // sky, three batches, three shadow batches
    // Each object counts once, although it may also be drawn into the shadow map.
    EXPECT_EQ(large.Instances, 10000);
    EXPECT_EQ(large.Batches, 3);
    // There are 100 times as many objects, and half of that growth in triangles is enough to pass:
    // the count must reflect the instances, without depending on an exact figure for the fixed
    // part of a frame.
    EXPECT_GT(large.Triangles, 100 * small.Triangles / 2);
}

TEST(RendererTest, ParticlesAndUnlitMeshesShowTheirColour) {
    auto gpu = MakeGpu({200, 200});
    QUORVEL_REQUIRE_GPU(gpu);
    Renderer& r = *gpu.Render;
    r.BeginFrame({200, 200});
    // At distance 10, 40 degrees show 3.64 units to either side of the centre (10 * tan 20), which
    // is 100 pixels here. The samples below sit 38 pixels out, about 1.4 units, inside both the
    // box and the particle.
    const CameraView camera = CameraView::LookAt({0, 0, -10}, {0, 0, 0}, 40.0f, 1.0f);
    r.SetCamera(camera);
    // An unlit red box on the left, a big green particle on the right.
    r.DrawMesh(r.BuiltInMesh(MeshKind::Box), Matrix4::TRS({-2, 0, 0}, {}, {2, 2, 2}), Color::Hex(0xFF0000),
               0.0f, false, ShadingPass::Unlit);
    const ParticleInstance particle{{2, 0, 0}, 2.5f, Color::Hex(0x00FF00)};
    r.DrawParticles({&particle, 1});
    r.EndFrame(false);
    const Image frame = r.ReadFrame();
    // The box spans x from -3 to -1. Its front face is 9 away from the eye and covers roughly 31
    // to 92 pixels left of the centre, so column 62 is well inside it.
    const Color left = frame.At(100 - 38, 100);
    const Color right = frame.At(100 + 38, 100);
    EXPECT_GT(left.r, 0.9f);
    EXPECT_LT(left.g, 0.1f);
    EXPECT_GT(right.g, 0.9f);
    EXPECT_LT(right.r, 0.1f);
    EXPECT_EQ(r.Stats().ShadowDrawCalls, 0); // the only mesh casts no shadow
}

// A frame that shows no world (a loading screen) is its 2D over the sky's flat horizon colour; the
// world's programs, built later than the first frame, draw the world in the frames after it.
TEST(RendererTest, AFrameWithoutAWorldIsItsTwoDOverTheHorizonAndTheWorldFollows) {
    // Checks the two ways the world comes back after frames without one: a 3D draw call brings it
    // back for that frame, and SetShowsWorld(true) brings back the sky even when nothing is drawn.
    auto gpu = MakeGpu({100, 100});
    QUORVEL_REQUIRE_GPU(gpu);
    Renderer& r = *gpu.Render;
    const Color horizon = r.Lighting().SkyHorizon;
    // Compares within 0.02 per channel, about 5 steps of 255, to allow for rounding in the 8-bit
    // frame. Alpha is left out.
    auto near = [](Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
    };
    UiBatch panel;
    panel.AddRect({.Rect = {{0, 0}, {50, 100}}, .Fill = Color::Hex(0xFF0000)});
    r.SetShowsWorld(false);
    // The second round proves that the result does not depend on being the very first frame. The
    // same batch is drawn again without being refilled.
    for (int frame = 0; frame < 2; ++frame) {
        r.BeginFrame({100, 100});
        r.SetCamera(BoardCamera(1.0f));
        r.Draw2D(panel);
        r.EndFrame(false);
        const Image image = r.ReadFrame();
        // Column 20 lies under the panel, which covers columns 0 to 50. Column 80 lies beside it
        // and is read near the top and near the bottom, where a sky gradient would give two
        // different colours.
        EXPECT_GT(image.At(20, 50).r, 0.9f) << "frame " << frame;
        EXPECT_LT(image.At(20, 50).g, 0.1f);
        EXPECT_TRUE(near(image.At(80, 10), horizon)) << "frame " << frame;
        EXPECT_TRUE(near(image.At(80, 90), horizon)) << "flat: no sky gradient, frame " << frame;
        // The one call is the panel's. The horizon colour behind it must not cost a draw.
        EXPECT_EQ(r.Stats().DrawCalls, 1);
    }
    // Something drawn in 3D is drawn, even with no world asked for.
    r.BeginFrame({100, 100});
    const CameraView camera = CameraView::LookAt({0, 0, -10}, {0, 0, 0}, 40.0f, 1.0f);
    r.SetCamera(camera);
    r.DrawMesh(r.BuiltInMesh(MeshKind::Box), Matrix4::TRS({2, 0, 0}, {}, {2, 2, 2}), Color::Hex(0x00FF00), 0.0f,
               false, ShadingPass::Unlit);
    r.EndFrame(false);
    // The same view as in the particle test at half the resolution, so 38 pixels from the centre
    // become 19.
    const Color box = r.ReadFrame().At(50 + 19, 50);
    EXPECT_GT(box.g, 0.9f);
    EXPECT_LT(box.r, 0.1f);
    // A world with nothing in it is the sky, which is not flat.
    r.SetShowsWorld(true);
    r.BeginFrame({100, 100});
    // The view points 45 degrees up and is 60 degrees wide, so it spans about 15 to 75 degrees
    // above the horizon. The gradient must show between the top and bottom rows, and the top row
    // must differ from the horizon colour.
    r.SetCamera(CameraView::LookAt({0, 0, 0}, {0, 10, 10}, 60.0f, 1.0f)); // up at the sky
    r.EndFrame(false);
    const Image sky = r.ReadFrame();
    EXPECT_FALSE(near(sky.At(50, 2), sky.At(50, 97)));
    EXPECT_FALSE(near(sky.At(50, 2), horizon));
}

TEST(RendererTest, ScreenshotsNeedAFrameAndAWritablePlace) {
    auto gpu = MakeGpu({32, 32});
    QUORVEL_REQUIRE_GPU(gpu);
    std::string error;
    // This has to come before the first BeginFrame, since the refusal depends on no frame having
    // been drawn.
    EXPECT_FALSE(gpu.Render->SaveScreenshot(Testing::OutputPath("never.png"), &error));
    EXPECT_NE(error.find("no frame has been drawn yet"), std::string::npos) << error;
    gpu.Render->BeginFrame({32, 32});
    // A frame without any draw calls still counts as a frame and can be saved.
    gpu.Render->EndFrame(false);
    EXPECT_FALSE(gpu.Render->SaveScreenshot("/nonexistent/dir/shot.png", &error));
    // The whole string is compared, so the message of the earlier refusal must have been replaced
    // and not added to.
    EXPECT_EQ(error, "/nonexistent/dir/shot.png: cannot write the PNG");
    EXPECT_TRUE(gpu.Render->SaveScreenshot(Testing::OutputPath("tiny.png"), &error)) << error;
}

TEST(RendererTest, BadResourcesAreRefusedWithoutCrashing) {
    auto gpu = MakeGpu({32, 32});
    QUORVEL_REQUIRE_GPU(gpu);
    Renderer& r = *gpu.Render;
    // Captures the log while it is in scope, so it has to exist before the calls whose errors are
    // looked up.
    Core::ScopedLogCapture log;
    EXPECT_FALSE(r.LoadTexture("/nonexistent/coin.png").IsValid());
    EXPECT_TRUE(log.Contains(Core::LogLevel::Error, "/nonexistent/coin.png: cannot open the image"));
    MeshData broken;
    broken.Vertices.resize(3);
    // Three vertices allow the indices 0 to 2. Index 7 has to be caught when the mesh is created,
    // before a draw could use it.
    broken.Indices = {0, 1, 7};
    EXPECT_FALSE(r.CreateMesh(broken).IsValid());
    EXPECT_TRUE(log.Contains(Core::LogLevel::Error, "index 7 past the 3 vertices"));
    EXPECT_FALSE(r.CreateMesh(MeshData{}).IsValid());
    // Drawing with invalid handles is ignored.
    r.BeginFrame({32, 32});
    r.DrawMesh(MeshHandle{}, Matrix4(), Color::White());
    // Unlike the default handle above, 999 has a value, but this renderer never gave it out. The
    // lookup has to reject it too, as it does texture 42 below.
    r.DrawMesh(MeshHandle{999}, Matrix4(), Color::White());
    UiBatch batch;
    batch.AddImage(TextureHandle{42}, {{0, 0}, {10, 10}});
    r.Draw2D(batch);
    r.EndFrame(false);
    EXPECT_EQ(r.Stats().Instances, 0);
    // A destroyed texture's handle stays invalid for drawing.
    Image pixel;
    pixel.Width = pixel.Height = 1;
    pixel.Pixels = {1, 2, 3, 4};
    const TextureHandle t = r.CreateTexture(pixel);
    ASSERT_TRUE(t.IsValid());
    r.DestroyTexture(t);
    // Destroying the same handle a second time must do nothing.
    r.DestroyTexture(t);
}

// Follows the registered count through creation, cloning, deactivation and destruction. The count
// changes at once when a component is enabled or disabled, whereas Stats describes the last frame
// drawn and needs a Tick to catch up.
TEST(SceneRendererTest, ComponentsRegisterWhileEnabledAndDrawFromTheirObjects) {
    auto gpu = MakeGpu({160, 120});
    QUORVEL_REQUIRE_GPU(gpu);
    Scene::Runtime runtime;
    // Enabled before the renderer exists: found when it starts.
    Scene::GameObject& early = runtime.CreateObject("early");
    early.AddComponent<MeshRenderer>().Mesh = MeshKind::Sphere;

    SceneRenderer scene(*gpu.Render, *gpu.Platform, runtime);
    scene.SetCamera(BoardCamera(160.0f / 120.0f));
    EXPECT_EQ(runtime.Services().Get<SceneRenderer>(), &scene);
    EXPECT_EQ(scene.RegisteredCount(), 1u);

    Scene::GameObject& model = runtime.CreateObject("model");
    auto& parts = model.AddComponent<ModelRenderer>();
    parts.Parts = {{.Mesh = MeshKind::Box}, {.Mesh = MeshKind::Cone, .Position = {0, 1, 0}}};
    model.AddComponent<LabelRenderer>().Text = "12";
    // The count is of components, not objects: the sphere's renderer plus the model's parts and
    // its label.
    EXPECT_EQ(scene.RegisteredCount(), 3u);

    runtime.Tick(0.02);
    // The label is registered but adds no mesh instance.
    EXPECT_EQ(scene.Stats().Instances, 3); // the sphere and two parts
    EXPECT_EQ(scene.Stats().Batches, 3);

    Scene::GameObject& clone = runtime.Instantiate(model);
    // Cloning copies both of the model's components, and the copies register themselves: 3 + 2.
    EXPECT_EQ(scene.RegisteredCount(), 5u);
    model.SetActive(false);
    // Deactivating the object takes out its two components without waiting for a frame.
    EXPECT_EQ(scene.RegisteredCount(), 3u);
    runtime.Tick(0.02);
    EXPECT_EQ(scene.Stats().Instances, 3); // the sphere and the clone's parts
    runtime.Destroy(clone);
    runtime.Tick(0.02); // destroyed at the end of the frame, after drawing
    // The clone was still drawn in that Tick. It left the count when the frame ended, so one more
    // Tick is needed before the instance count drops.
    EXPECT_EQ(scene.RegisteredCount(), 1u);
    runtime.Tick(0.02);
    EXPECT_EQ(scene.Stats().Instances, 1);
    model.SetActive(true);
    EXPECT_EQ(scene.RegisteredCount(), 3u);
}

// No SetCamera call is made here, so the view has to come from the enabled Camera on the object
// that carries the main camera tag.
TEST(SceneRendererTest, TheMainCameraIsUsedWhenNothingElseIsSet) {
    auto gpu = MakeGpu({120, 90});
    QUORVEL_REQUIRE_GPU(gpu);
    Scene::Runtime runtime;
    Platform::PlatformService input(*gpu.Platform, runtime); // keeps the camera's Screen at 120 x 90
    SceneRenderer scene(*gpu.Render, *gpu.Platform, runtime);
    Scene::GameObject& eye = runtime.CreateObject("camera");
    eye.SetTag(Camera::Camera::MainCameraTag);
    eye.GetTransform().SetPosition({0, 0, -10});
    eye.AddComponent<Camera::Camera>().FieldOfView = 40.0f;
    // A green box to the camera's right (+x), nothing to its left.
    Scene::GameObject& box = runtime.CreateObject("box");
    box.GetTransform().SetPosition({2, 0, 0});
    box.GetTransform().SetLocalScale({2, 2, 2});
    auto& mesh = box.AddComponent<MeshRenderer>();
    mesh.Tint = Color::Hex(0x00FF00);
    // Full emission keeps the green above 0.9 whatever the light does to the face.
    mesh.Emission = 1.0f;
    runtime.Tick(0.02);
    const Image frame = gpu.Render->ReadFrame();
    EXPECT_GT(frame.At(60 + 22, 45).g, 0.9f);
    // The box would show green near 1 and red near 0. The sky's channels lie closer together, so a
    // small difference means the box is not here, which also catches a mirrored view.
    EXPECT_LT(frame.At(60 - 22, 45).g - frame.At(60 - 22, 45).r, 0.5f); // sky, not the box
}

TEST(SceneRendererTest, ParticleSystemsOfTheSceneAreDrawn) {
    auto gpu = MakeGpu({100, 100});
    QUORVEL_REQUIRE_GPU(gpu);
    Scene::Runtime runtime;
    SceneRenderer scene(*gpu.Render, *gpu.Platform, runtime);
    scene.SetCamera(CameraView::LookAt({0, 0, -10}, {0, 0, 0}, 40.0f, 1.0f));
    Scene::GameObject& emitter = runtime.CreateObject("sparks");
    emitter.GetTransform().SetPosition({0, 0, 0});
    auto& sparks = emitter.AddComponent<Anim::ParticleSystem>();
    // With no speed and a point emitter the particles stay at the origin, which the camera looks
    // at, so the centre pixel is sure to be covered.
    sparks.Main.StartSpeed = 0.0f;
    sparks.Main.StartSize = 3.0f;
    sparks.Main.StartColor = {1.0f, 0.0f, 1.0f, 1.0f};
    sparks.Shape.Kind = Anim::EmitterShape::Point;
    sparks.Emission.Bursts = {{.Time = 0.0f, .Count = 5}};
    sparks.Play();
    runtime.Tick(0.02);
    runtime.Tick(0.02);
    // Separates a system that emitted nothing from a renderer that failed to draw what was
    // emitted.
    ASSERT_GT(sparks.ParticleCount(), 0);
    const Color centre = gpu.Render->ReadFrame().At(50, 50);
    EXPECT_GT(centre.r, 0.8f);
    EXPECT_GT(centre.b, 0.8f);
    EXPECT_LT(centre.g, 0.3f);
    scene.SetDrawParticleSystems(false);
    runtime.Tick(0.02);
    // Magenta has almost no green, so green above 0.5 shows that the particles are gone from the
    // picture.
    EXPECT_GT(gpu.Render->ReadFrame().At(50, 50).g, 0.5f); // the sky again
}

TEST(SceneRendererTest, HeadlessPlatformsDrawNothingAndScreenshotsGoThroughTheNextFrame) {
    auto gpu = MakeGpu({96, 64});
    QUORVEL_REQUIRE_GPU(gpu);
    Scene::Runtime runtime;
    {
        // The renderer is real, so it is the headless platform alone that makes the scene renderer
        // skip drawing.
        Platform::HeadlessPlatform headless({.Backend = Platform::PlatformBackend::Headless});
        SceneRenderer scene(*gpu.Render, headless, runtime);
        runtime.Tick(0.02);
        EXPECT_EQ(scene.Stats().DrawCalls, 0);
    }
    // Leaving the block destroyed the scene renderer, which must withdraw its service. Otherwise
    // the runtime would hand out a dangling pointer, and the next renderer could not take its
    // place cleanly.
    EXPECT_EQ(runtime.Services().Get<SceneRenderer>(), nullptr);
    SceneRenderer scene(*gpu.Render, *gpu.Platform, runtime);
    const auto path = Testing::OutputPath("scene_renderer_shot.png");
    // A picture left by an earlier run would let the checks below pass without anything being
    // written.
    std::filesystem::remove(path);
    // The request is only noted here. The next drawn frame writes the file and clears the pending
    // flag.
    scene.RequestScreenshot(path);
    EXPECT_TRUE(scene.ScreenshotPending());
    runtime.Tick(0.02);
    EXPECT_FALSE(scene.ScreenshotPending());
    EXPECT_TRUE(scene.LastScreenshotError().empty()) << scene.LastScreenshotError();
    const ImageResult written = LoadImage(path);
    ASSERT_TRUE(written.Loaded) << written.Error;
    EXPECT_EQ(written.Loaded->Width, 96);
    EXPECT_EQ(written.Loaded->Height, 64);
}

} // namespace
} // namespace Engine::Render
