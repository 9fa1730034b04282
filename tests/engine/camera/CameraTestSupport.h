/*
 * Builds the small scene that the camera tests share: each helper creates an object in one
 * runtime, poses it, adds the component and returns a reference. Nothing reacts until Frames ticks
 * the runtime, so tests set things up first, run frames and then check.
 */
#pragma once
// A runtime with a screen, and helpers to place cameras and run frames.

#include <gtest/gtest.h>

#include <string>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/Screen.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Runtime.h"

namespace CameraTest {

using Engine::Core::Quaternion;
using Engine::Core::Vector2;
using Engine::Core::Vector3;
using Engine::Scene::GameObject;
using Engine::Scene::Runtime;
using Engine::Scene::Transform;
using namespace Engine::Camera;

// Rt comes before Display because the screen is constructed with it and must be destroyed before
// it. References returned by the helpers end with the world.
struct CameraWorld {
    Runtime Rt;
    // The 2:1 shape is wider than 16:9, so a camera's field of view applies vertically as set.
    Screen Display{Rt, 200, 100};

    // A camera object tagged MainCamera (unless told otherwise) at a pose.
    Camera& MakeCamera(const std::string& name, Vector3 position = {}, Quaternion rotation = {},
                       bool main = true) {
        GameObject& object = Rt.CreateObject(name);
        if (main) {
            object.SetTag(Camera::MainCameraTag);
        }
        object.GetTransform().SetPositionAndRotation(position, rotation);
        return object.AddComponent<Camera>();
    }
    // The component is enabled as it is added, so the order of these calls decides between cameras
    // of equal priority.
    VirtualCamera& MakeVirtual(const std::string& name, int priority, Vector3 position = {},
                               Quaternion rotation = {}) {
        GameObject& object = Rt.CreateObject(name);
        object.GetTransform().SetPositionAndRotation(position, rotation);
        auto& camera = object.AddComponent<VirtualCamera>();
        camera.Priority = priority;
        return camera;
    }
    Transform& MakeTarget(const std::string& name, Vector3 position) {
        Transform& t = Rt.CreateObject(name).GetTransform();
        t.SetPosition(position);
        return t;
    }
    void Frames(int count, double seconds) {
        for (int i = 0; i < count; ++i)
            Rt.Tick(seconds);
    }
};

// The tolerance is absolute and applies to each component on its own, so large coordinates may
// need a wider one.
inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace CameraTest
