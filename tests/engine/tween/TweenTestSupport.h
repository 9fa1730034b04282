#pragma once
// A runtime with its tween engine, and helpers to make targets and run frames.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Runtime.h"
#include "engine/tween/TweenEngine.h"

namespace TweenTest {

using Engine::Core::Quaternion;
using Engine::Core::Vector3;
using Engine::Scene::GameObject;
using Engine::Scene::Runtime;
using Engine::Scene::Transform;
using namespace Engine::Tween;

struct TweenWorld {
    Runtime Rt;
    TweenEngine Tweens{Rt};

    Transform& Make(const std::string& name, Vector3 position = {}, Transform* parent = nullptr) {
        Transform& t = Rt.CreateObject(name, parent).GetTransform();
        t.SetLocalPosition(position);
        return t;
    }
    // One whole frame of the runtime (tweens advance in its step 6). Longer frames would be capped.
    void Frame(double seconds) {
        ASSERT_LE(seconds, Engine::Core::Clock::MaximumDeltaTime);
        Rt.Tick(seconds);
    }
    void Frames(int count, double seconds) {
        for (int i = 0; i < count; ++i)
            Frame(seconds);
    }
};

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Degrees between two orientations.
inline float AngleBetween(Quaternion a, Quaternion b) {
    return Quaternion::Angle(a, b);
}

} // namespace TweenTest
