/*
 * Lets animation tests create named objects in a scene runtime of their own, tick it in steps of
 * equal length and compare vectors within a tolerance.
 */
#pragma once
// A runtime with helpers to build small hierarchies and run whole frames.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Vector3.h"
#include "engine/scene/Runtime.h"

namespace AnimTest {

using Engine::Core::Vector3;
using Engine::Scene::GameObject;
using Engine::Scene::Runtime;

struct AnimWorld {
    Runtime Rt;

    GameObject& Make(const std::string& name, GameObject* parent = nullptr) {
        return Rt.CreateObject(name, parent != nullptr ? &parent->GetTransform() : nullptr);
    }
    void Frames(int count, double seconds) {
        for (int i = 0; i < count; ++i)
            Rt.Tick(seconds);
    }
};

// The tolerance holds for each axis on its own, so the distance between the points may be slightly
// larger.
inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace AnimTest
