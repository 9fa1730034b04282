// The main camera on a phone held sideways and upright: rendered offscreen through the scene
// renderer, counted in the pixels. A row of red markers runs across the board, a column of green
// ones along it; upright must show the row as landscape does and more of the column.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/platform/PlatformService.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/integration/GpuFixture.h"

namespace Engine::Render {
namespace {

using Core::Quaternion;
using Core::Vector3;
using Platform::ScreenSize;

const Color Red = Color::Hex(0xE02020);
const Color Green = Color::Hex(0x20C040);

struct Seen {
    int Across = 0; // red markers in the fullest row
    int Along = 0;  // green markers down the middle column
};

void AddMarker(Scene::Runtime& runtime, Vector3 position, Color tint) {
    Scene::GameObject& marker = runtime.CreateObject("marker");
    marker.GetTransform().SetPosition(position);
    marker.GetTransform().SetLocalScale({1.0f, 0.4f, 1.0f});
    auto& mesh = marker.AddComponent<MeshRenderer>();
    mesh.Mesh = MeshKind::Box;
    mesh.Tint = tint;
    mesh.Emission = 1.0f; // its own colour, whatever the light
    mesh.CastShadows = false;
}

bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.25f;
}

// Runs of `colour` along a line of pixels, ignoring runs of one pixel (edges, noise).
template <typename PixelAt> int Runs(int length, PixelAt at, Color colour) {
    int runs = 0;
    int run = 0;
    for (int i = 0; i <= length; ++i) {
        if (i < length && Near(at(i), colour)) {
            ++run;
        } else {
            if (run >= 2) ++runs;
            run = 0;
        }
    }
    return runs;
}

Seen Render(ScreenSize size) {
    auto gpu = Testing::MakeGpu(size);
    if (!gpu.SkipReason.empty() || !gpu.Error.empty()) {
        ADD_FAILURE() << gpu.SkipReason << gpu.Error;
        return {};
    }
    Scene::Runtime runtime;
    Platform::PlatformService screen(*gpu.Platform, runtime);
    SceneRenderer scene(*gpu.Render, *gpu.Platform, runtime);

    // The play scene's board view: 50° down, 35° on a landscape screen, 25 units from the focus.
    Scene::GameObject& eye = runtime.CreateObject("Main Camera");
    eye.SetTag(Camera::Camera::MainCameraTag);
    const Quaternion look = Quaternion::Euler(50.0f, 0.0f, 0.0f);
    eye.GetTransform().SetPosition(Vector3{0, 0, 0} - look * Vector3::Forward() * 25.0f);
    eye.GetTransform().SetRotation(look);
    auto& camera = eye.AddComponent<Camera::Camera>();
    camera.FieldOfView = 35.0f;
    camera.FarClipPlane = 300.0f;

    for (int i = -20; i <= 20; ++i)
        AddMarker(runtime, {2.0f * static_cast<float>(i), 0, 0}, Red);
    for (int i = 1; i <= 40; ++i)
        AddMarker(runtime, {0, 0, 3.0f * static_cast<float>(i)}, Green);

    runtime.Tick(1.0 / 60.0);
    runtime.Tick(1.0 / 60.0);
    const auto path = Testing::OutputPath("camera_fit_" + Platform::ToString(size) + ".png");
    std::string error;
    EXPECT_TRUE(gpu.Render->SaveScreenshot(path, &error)) << error;
    std::cout << "render test picture: " << path.string() << "\n";

    const Image frame = gpu.Render->ReadFrame();
    Seen seen;
    for (int y = 0; y < frame.Height; ++y)
        seen.Across = std::max(seen.Across, Runs(
                                                frame.Width, [&](int x) { return frame.At(x, y); }, Red));
    seen.Along = Runs(
        frame.Height, [&](int y) { return frame.At(frame.Width / 2, y); }, Green);
    return seen;
}

TEST(CameraFitTest, UprightPhoneSeesTheLandscapeWidthAndMoreAlong) {
    const Seen wide = Render({2340, 1080});
    const Seen reference = Render({1280, 720});
    const Seen upright = Render({1080, 2340});
    std::cout << "across / along: 2340x1080 " << wide.Across << " / " << wide.Along << ", 1280x720 "
              << reference.Across << " / " << reference.Along << ", 1080x2340 " << upright.Across << " / "
              << upright.Along << "\n";
    ASSERT_GT(reference.Across, 5);
    // 16:9 sets the width every narrower screen keeps; a wider one sees more.
    EXPECT_NEAR(upright.Across, reference.Across, 1);
    EXPECT_GE(wide.Across, reference.Across);
    EXPECT_GE(upright.Across * 10, wide.Across * 7) << "about as many across as the phone held sideways";
    EXPECT_GT(upright.Along, wide.Along + 3) << "and clearly more of the board ahead";
}

} // namespace
} // namespace Engine::Render
