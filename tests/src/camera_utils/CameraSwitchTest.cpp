/*
 * Checks that a switch request enables the virtual cameras bound under its id, hands them their
 * targets and disables the others. A request is a signal entity in the ECS world, made by a test
 * directly or by the module on a key press, and running the module's group applies and removes it.
 * The shared scene fills in the provider before asking it for its systems and initialises the
 * group before any run. In the key test the runtime must tick before the group runs, because the
 * tick is what brings in the key.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/camera/VirtualCamera.h"
#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/PlatformService.h"
#include "engine/scene/Runtime.h"
#include "src/camera_utils/CameraBindings.h"
#include "src/camera_utils/CameraSwitchKeySystem.h"
#include "src/camera_utils/CameraUtilsComponents.h"
#include "src/camera_utils/CameraUtilsProvider.h"

using namespace Modules::CameraUtils;
using Engine::Ecs::EcsSystems;
using Engine::Ecs::World;
using Engine::Scene::Ref;
using Engine::Scene::Transform;

namespace {

// A runtime with three virtual cameras bound under ids 0, 1 and 1, a player to point them at, and the
// camera module's group on a world.
struct CameraScene {
    // Owns the scene objects that the raw pointers below refer to, so those are valid as long as
    // this struct is.
    Engine::Scene::Runtime Runtime;
    Engine::Camera::VirtualCamera* Cameras[3] = {};
    Transform* Player = nullptr;
    Transform* Base = nullptr;
    World EcsWorld;
    // Declared after the world it works on, so it is destroyed before it.
    std::unique_ptr<EcsSystems> Group;
    CameraUtilsProvider* Provider = nullptr;

    // The tests that make their own requests leave the key empty. Only the key test passes one.
    explicit CameraScene(std::string key = {}) {
        Player = &Runtime.CreateObject("player").GetTransform();
        Base = &Runtime.CreateObject("base").GetTransform();
        auto& root = Runtime.CreateObject("cameras");
        auto& bindings = root.AddComponent<CameraBindings>();
        // Cameras 1 and 2 share id 1, so an index into Cameras is not the same as a camera id.
        const int ids[3] = {0, 1, 1};
        for (int i = 0; i < 3; ++i) {
            Cameras[i] = &Runtime.CreateObject("camera").AddComponent<Engine::Camera::VirtualCamera>();
            bindings.Cameras.push_back({ids[i], Ref<Engine::Camera::VirtualCamera>(Cameras[i])});
        }
        Provider = &root.AddComponent<CameraUtilsProvider>();
        Provider->_cameraBindings = Ref<CameraBindings>(&bindings);
        Provider->_switchKey = std::move(key);
        Provider->_switchCameraIds = {0, 1};
        Provider->_switchFollow = Ref<Transform>(Player);
        Provider->_switchLookAt = Ref<Transform>(Player);
        // Needed only as arguments. The tests initialise and run nothing but the returned group.
        EcsSystems endFrame(EcsWorld, "EndFrame");
        EcsSystems main(EcsWorld);
        Group = Provider->GetSystems(EcsWorld, endFrame, main);
        Group->Init();
    }

    // Each call makes its own entity, so several requests can wait for the same run. A null target
    // becomes an empty reference.
    void Request(int id, Transform* lookAt, Transform* follow) {
        auto& request = EcsWorld.NewEntity().Get<SwitchCameraSignal>();
        request.CameraId = id;
        request.LookAt = Ref<Transform>(lookAt);
        request.Follow = Ref<Transform>(follow);
    }
};

} // namespace

TEST(CameraUtils, ProviderRegistersEveryBindingAsAnEntity) {
    CameraScene scene;
    EXPECT_EQ(scene.Group->Name(), "CameraUtils");
    auto& cameras = scene.EcsWorld.GetFilter<Engine::Ecs::Inc<VirtualCamera>>();
    // Three entities for two ids: registration goes by binding, and a repeated id is not merged.
    ASSERT_EQ(cameras.Count(), 3);
    EXPECT_EQ(cameras.Get<VirtualCamera>(0).id, 0);
    EXPECT_EQ(cameras.Get<VirtualCamera>(2).Camera.Get(), scene.Cameras[2]);
}

TEST(CameraUtils, RequestEnablesItsIdWithTargetsAndDisablesTheRest) {
    CameraScene scene;
    scene.Request(1, scene.Base, scene.Player);
    scene.Group->Run();
    EXPECT_FALSE(scene.Cameras[0]->Enabled());
    for (int i : {1, 2}) { // two cameras under one id switch together
        EXPECT_TRUE(scene.Cameras[i]->Enabled());
        EXPECT_EQ(scene.Cameras[i]->LookAt.Get(), scene.Base);
        EXPECT_EQ(scene.Cameras[i]->Follow.Get(), scene.Player);
    }
    // The run that applies a request also removes it, so it cannot switch the cameras again on the
    // next run.
    EXPECT_EQ(scene.EcsWorld.GetFilter<Engine::Ecs::Inc<SwitchCameraSignal>>().Count(), 0);

    // Empty targets clear them; the last request of a frame decides; an unknown id disables all.
    scene.Request(7, nullptr, nullptr);
    // If the first request decided, the unknown id 7 would leave camera 0 disabled.
    scene.Request(0, nullptr, nullptr);
    scene.Group->Run();
    EXPECT_TRUE(scene.Cameras[0]->Enabled());
    EXPECT_EQ(scene.Cameras[0]->LookAt.Get(), nullptr);
    EXPECT_EQ(scene.Cameras[0]->Follow.Get(), nullptr);
    EXPECT_FALSE(scene.Cameras[1]->Enabled());
    scene.Request(7, nullptr, nullptr);
    scene.Group->Run();
    for (auto* camera : scene.Cameras)
        EXPECT_FALSE(camera->Enabled());
}

TEST(CameraUtils, TheSwitchKeyStepsThroughItsCamerasInTheFrameItIsPressed) {
    // The key is configured as "C" while the platform reports "c", so the match must ignore case.
    CameraScene scene("C");
    Engine::Platform::PlatformDesc desc;
    Engine::Platform::InputEvent key;
    key.Kind = Engine::Platform::InputEventKind::Key;
    key.Key = "c";
    // Presses on frames 1 and 3 only. Frame 2 shows that a switch holds without a new press.
    desc.Script = Engine::Platform::InputScript({{1, key}, {3, key}});
    Engine::Platform::HeadlessPlatform platform(desc);
    Engine::Platform::PlatformService service(platform, scene.Runtime);
    // The ids are {0, 1}: the press on frame 1 moves on to id 1, and the one on frame 3 wraps
    // round to id 0.
    const bool expectedFirst[4] = {true, false, false, true}; // camera 0 enabled after frames 0..3
    for (int frame = 0; frame < 4; ++frame) {
        scene.Runtime.Tick(1.0 / 60.0); // polls the platform's input
        scene.Group->Run();
        if (frame == 0) continue; // nothing asked yet: the scene's own state
        EXPECT_EQ(scene.Cameras[0]->Enabled(), expectedFirst[frame]) << "frame " << frame;
        EXPECT_EQ(scene.Cameras[1]->Enabled(), !expectedFirst[frame]) << "frame " << frame;
    }
    // The targets of a key switch come from the provider's own settings. Camera 1 got this one on
    // frame 1 and keeps it while disabled.
    EXPECT_EQ(scene.Cameras[1]->Follow.Get(), scene.Player);
}
