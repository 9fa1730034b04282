#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"

namespace Modules::Utils {

// Destroys its own scene object LifeTime seconds of game time after the object is first loaded
// (its Awake). A lifetime of 0 or less goes in the next frame.
class DestroyInTime : public Engine::Scene::Behaviour {
public:
    float LifeTime = 1.0f; // seconds

    DestroyInTime() = default;
    DestroyInTime(const DestroyInTime& other) : Behaviour(other), LifeTime(other.LifeTime) {}

    static void Describe(Engine::Scene::TypeDesc<DestroyInTime>& d) {
        d.Field("LifeTime", &DestroyInTime::LifeTime);
    }

protected:
    void Awake() override;

private:
    Engine::Scene::Routine DestroyLater(float seconds);
};

} // namespace Modules::Utils
