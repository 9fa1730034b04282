/*
 * Checks the Camera's projection maths, the Screen that gives it a pixel size, the choice of the
 * main camera and the type descriptions. The projection tests compute expected values from the
 * pinhole formula and compare them with the pixel mapping, the matrices and the rays, so that
 * these three ways agree with each other. Pixels start at the bottom left, and a screen point's z
 * is the depth along the camera's forward axis. Unless a test resizes it, the screen is 200 × 100.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/CameraTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/engine/camera/CameraTestSupport.h"

using namespace CameraTest;
using Engine::Core::LogLevel;
using Engine::Core::ScopedLogCapture;
using Engine::Core::Mathf::Deg2Rad;
using Engine::Core::Mathf::Rad2Deg;

namespace {

TEST(CameraTest, WorldToScreenMatchesThePinholeFormula) {
    // 90° vertically on a 2:1 screen of 200 × 100: at depth z the view spans 4z across and 2z up.
    CameraWorld world;
    Camera& camera = world.MakeCamera("Eye");
    camera.FieldOfView = 90.0f;
    struct Case {
        Vector3 World;
        Vector3 Screen;
    };
    // The last case divides by a negative depth: x is 100 + 100 × 1 / (-4 × 2) = 87.5, so a point
    // to the right lands left of the centre.
    const Case cases[] = {
        {{0, 0, 5}, {100, 50, 5}},      // straight ahead: the centre
        {{2, 1, 10}, {110, 55, 10}},    // x: 100 + 100 × 2 / (10 × 2), y: 50 + 50 × 1 / 10
        {{-20, -10, 10}, {0, 0, 10}},   // the bottom-left corner
        {{20, 10, 10}, {200, 100, 10}}, // the top-right corner
        {{1, 0, -4}, {87.5f, 50, -4}},  // behind: negative depth, mirrored
    };
    for (const Case& c : cases) {
        ExpectNear(camera.WorldToScreenPoint(c.World), c.Screen);
        // The way back is checked for points in front of the camera; those behind it are checked
        // one way.
        if (c.Screen.z > 0) {
            ExpectNear(camera.ScreenToWorldPoint(c.Screen), c.World);
        }
    }
    // Depth 0 would mean a division by zero. The expected result is the screen centre with z = 0,
    // not an infinite or undefined pixel.
    ExpectNear(camera.WorldToScreenPoint({3, 3, 0}), {100, 50, 0}); // in the camera's plane
}

TEST(CameraTest, PosedCameraRoundTripsAndAgreesWithItsMatrices) {
    CameraWorld world;
    // The aspect comes from the screen's current size, so resizing before the camera is made or
    // after it gives the same 0.5625.
    world.Display.SetSize(1080, 1920);
    // Three-quarter view: above and behind, looking 50° down.
    Camera& camera = world.MakeCamera("Eye", {3, 10, -7}, Quaternion::Euler(50, 30, 0));
    camera.FieldOfView = 35.0f;
    camera.NearClipPlane = 0.5f;
    camera.FarClipPlane = 200.0f;
    EXPECT_FLOAT_EQ(camera.Aspect(), 1080.0f / 1920.0f);

    const Engine::Core::Matrix4 viewProjection = camera.ViewProjectionMatrix();
    const Transform& eye = camera.GetTransform();
    const Vector3 points[] = {
        {0, 0, 0}, {5, 0, 4}, {-3, 1, 8}, {10, -2, 20}, eye.Position() + eye.Forward() * 50.0f};
    for (const Vector3& p : points) {
        const Vector3 screen = camera.WorldToScreenPoint(p);
        ASSERT_GT(screen.z, 0.0f);
        // The tolerance is wider than the default because errors grow with depth, and the farthest
        // point lies 50 units away.
        ExpectNear(camera.ScreenToWorldPoint(screen), p, 1e-3f);
        // Depth is the projection onto the forward axis, not the straight distance to the eye, so
        // points off to the side have a smaller depth than distance.
        EXPECT_NEAR(screen.z, Vector3::Dot(p - eye.Position(), eye.Forward()), 1e-4f)
            << "depth along forward";

        // Clip coordinates run from -1 to 1, so (ndc + 1) / 2 times the size gives the pixel.
        // Neither axis is flipped: y = -1 is the bottom row, pixel 0.
        const Vector3 ndc = viewProjection.MultiplyPoint(p);
        EXPECT_NEAR((ndc.x + 1) * 0.5f * 1080, screen.x, 0.05f);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * 1920, screen.y, 0.05f);
    }

    // View space puts the eye at the origin looking along +z; near and far map to clip z -1 and 1.
    ExpectNear(camera.ViewMatrix().MultiplyPoint3x4(eye.Position()), {0, 0, 0});
    ExpectNear(camera.ViewMatrix().MultiplyPoint3x4(eye.Position() + eye.Forward() * 7.0f), {0, 0, 7});
    // The distances 0.5 and 200 are the near and far planes set above; change them together.
    EXPECT_NEAR(viewProjection.MultiplyPoint(eye.Position() + eye.Forward() * 0.5f).z, -1.0f, 1e-4f);
    EXPECT_NEAR(viewProjection.MultiplyPoint(eye.Position() + eye.Forward() * 200.0f).z, 1.0f, 1e-4f);
}

TEST(CameraTest, RaysStartOnTheNearPlaneAndPassThroughTheirPixel) {
    CameraWorld world;
    Camera& camera = world.MakeCamera("Eye", {1, 8, -6}, Quaternion::Euler(40, -20, 0));
    camera.FieldOfView = 50.0f;
    const Transform& eye = camera.GetTransform();

    // {100, 50} is the middle of the 200 × 100 screen, so the ray must run along forward and start
    // at the near plane rather than at the eye.
    const Ray centre = camera.ScreenPointToRay({100, 50});
    ExpectNear(centre.Origin, eye.Position() + eye.Forward() * camera.NearClipPlane);
    ExpectNear(centre.Direction, eye.Forward());

    // Edge rays make half the field of view with forward: vertically fov/2, horizontally
    // atan(tan(fov/2) × aspect).
    const float top = Vector3::Angle(eye.Forward(), camera.ScreenPointToRay({100, 100}).Direction);
    const float right = Vector3::Angle(eye.Forward(), camera.ScreenPointToRay({200, 50}).Direction);
    EXPECT_NEAR(top, 25.0f, 0.01f);
    // With aspect 2 this is atan(0.4663 × 2), about 43°. Doubling the 25° angle itself would give
    // a wrong 50°, because it is the tangent that scales with the width.
    EXPECT_NEAR(right, std::atan(std::tan(25.0f * Deg2Rad) * 2.0f) * Rad2Deg, 0.01f);

    for (const Vector3& p : {Vector3{0, 0, 0}, Vector3{4, 1, 3}, Vector3{-6, 0, 12}}) {
        const Vector3 screen = camera.WorldToScreenPoint(p);
        const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
        EXPECT_NEAR(ray.Direction.Magnitude(), 1.0f, 1e-5f);
        // Since the direction has length 1, the dot product is the distance along the ray to the
        // spot nearest p. A positive value puts p ahead of the near plane, and the gap at that
        // spot must be almost zero.
        const float along = Vector3::Dot(p - ray.Origin, ray.Direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_LT((ray.GetPoint(along) - p).Magnitude(), 1e-3f)
            << "the ray hits the point that drew the pixel";
    }
}

TEST(CameraTest, NarrowScreensKeepTheWidthOfSixteenByNine) {
    // 35° on a 16:9 screen spans tan(17.5°) × 16/9 across at depth 1; no screen sees less across.
    const float landscapeHalfHeight = std::tan(17.5f * Deg2Rad);
    const float referenceHalfWidth = landscapeHalfHeight * 16.0f / 9.0f;
    struct Case {
        int Width, Height;
        float HalfWidth; // at depth 1
    };
    // Screens narrower than 16:9 keep the reference width and gain height. At 1000 × 1000 the half
    // height equals the half width, about 0.5605, so the vertical field of view grows from 35° to
    // about 58.5°; at 1080 × 2340 it reaches about 101°.
    const Case cases[] = {
        {1920, 1080, referenceHalfWidth},
        {2340, 1080, landscapeHalfHeight * 2340.0f / 1080.0f}, // wider: the same height, more across
        {1080, 2340, referenceHalfWidth},                      // a phone held upright
        {1000, 1000, referenceHalfWidth},
        {1024, 768, referenceHalfWidth},
    };
    for (const Case& c : cases) {
        CameraWorld world;
        world.Display.SetSize(c.Width, c.Height);
        Camera& camera = world.MakeCamera("Eye");
        camera.FieldOfView = 35.0f;
        // Pixels are square, so the half height follows from the half width and the ratio of the
        // sides.
        const float halfHeight = c.HalfWidth * static_cast<float>(c.Height) / static_cast<float>(c.Width);
        const std::string at = std::to_string(c.Width) + "x" + std::to_string(c.Height);
        // The right and top edges of the screen at depth 1, through the pixel mapping and the matrix.
        ExpectNear(camera.ScreenToWorldPoint({static_cast<float>(c.Width), static_cast<float>(c.Height), 1}),
                   {c.HalfWidth, halfHeight, 1}, 1e-4f);
        EXPECT_NEAR(camera.VerticalFieldOfView(), 2.0f * std::atan(halfHeight) * Rad2Deg, 1e-3f) << at;
        // The same corner must land on (1, 1) in clip space; if the matrix did not widen the view
        // as the pixel mapping does, the two would part on narrow screens.
        const Vector3 corner = camera.ProjectionMatrix().MultiplyPoint({c.HalfWidth, halfHeight, 1});
        EXPECT_NEAR(corner.x, 1.0f, 1e-4f) << at;
        EXPECT_NEAR(corner.y, 1.0f, 1e-4f) << at;
    }
}

TEST(CameraTest, TheScreenServiceGivesTheAspect) {
    // A bare Runtime is used because CameraWorld brings its own Screen, and the first checks need
    // a runtime without one.
    Runtime rt;
    GameObject& object = rt.CreateObject("Eye");
    Camera& camera = object.AddComponent<Camera>();
    EXPECT_EQ(camera.PixelWidth(), Screen::DefaultWidth) << "no screen: the default size";
    EXPECT_FLOAT_EQ(camera.Aspect(), 1280.0f / 720.0f);
    {
        // The inner scope ends the screen's life, so the check after it can see that the
        // registration went with it.
        Screen screen(rt, 1080, 1920);
        EXPECT_EQ(Screen::Find(rt), &screen);
        EXPECT_FLOAT_EQ(camera.Aspect(), 0.5625f);

        ScopedLogCapture log;
        screen.SetSize(0, 10);
        EXPECT_EQ(screen.Width(), 1080);
        // A second screen on the same runtime does not replace the first. This and the refused
        // zero width above account for one warning and one error between them.
        Screen second(rt, 10, 10);
        EXPECT_EQ(Screen::Find(rt), &screen);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
    EXPECT_EQ(Screen::Find(rt), nullptr) << "a destroyed screen unregisters";
}

TEST(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    CameraWorld world;
    EXPECT_EQ(Camera::Main(world.Rt), nullptr);
    // This camera is made first but untagged. It stays alive to the end, where tagging it makes it
    // main without being created again.
    Camera& side = world.MakeCamera("Side", {}, {}, false);
    EXPECT_EQ(Camera::Main(world.Rt), nullptr) << "untagged cameras are never main";
    Camera& first = world.MakeCamera("First");
    Camera& second = world.MakeCamera("Second");
    EXPECT_EQ(Camera::Main(world.Rt), &first);

    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(world.Rt), &second);
    first.SetEnabled(true);
    EXPECT_EQ(Camera::Main(world.Rt), &first) << "creation order, not enabling order";
    first.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(world.Rt), &second);
    first.GetGameObject().SetActive(true);

    // With both tagged cameras gone, side is still enabled but has no tag, so the answer is null.
    world.Rt.DestroyImmediate(first.GetGameObject());
    world.Rt.DestroyImmediate(second.GetGameObject());
    EXPECT_EQ(Camera::Main(world.Rt), nullptr);
    side.GetGameObject().SetTag(Camera::MainCameraTag);
    EXPECT_EQ(Camera::Main(world.Rt), &side) << "the tag is read when asked";

    world.Rt.DestroyImmediate(side.GetGameObject());
    Camera& later = world.MakeCamera("Later");
    EXPECT_EQ(Camera::Main(world.Rt), &later) << "works again after every camera went";
}

TEST(CameraTest, TypesAreDescribedForDocuments) {
    Engine::Scene::TypeRegistry registry;
    RegisterCameraTypes(registry);
    const auto* virtualCamera = registry.FindComponent("VirtualCamera");
    // This has to be an ASSERT: the loop below dereferences the pointer, and an EXPECT would carry
    // on with null.
    ASSERT_NE(virtualCamera, nullptr);
    for (const char* field :
         {"Priority", "Follow", "LookAt", "FollowOffset", "FollowDamping", "FieldOfView"}) {
        EXPECT_NE(virtualCamera->Fields->Find(field), nullptr) << field;
    }
    ASSERT_NE(registry.FindComponent("Camera"), nullptr);
    EXPECT_NE(registry.FindComponent("Camera")->Fields->Find("FieldOfView"), nullptr);
    ASSERT_NE(registry.FindComponent("CameraBrain"), nullptr);
    EXPECT_NE(registry.FindComponent("CameraBrain")->Fields->Find("BlendTime"), nullptr);
}

} // namespace
