#pragma once
// A runtime with a physics world, objects made in one line, and a listener that writes every
// report into a journal as "<object>:<Report>:<other object>".

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"

namespace PhysicsTest {

using namespace Engine::Physics;
using Engine::Core::Quaternion;
using Engine::Core::Vector3;
using Engine::Scene::Behaviour;
using Engine::Scene::GameObject;
using Engine::Scene::Runtime;

using Journal = std::vector<std::string>;

class Listener : public Behaviour, public IPhysicsListener {
public:
    explicit Listener(Journal& journal) : _journal(&journal) {}

    // Runs after the report is written; lets a test destroy or deactivate things from a callback.
    std::function<void(const std::string& report, Collider& other)> After;
    Collision LastCollision;

    void OnTriggerEnter(Collider& other) override { Write("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Write("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Write("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override { Collide("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Collide("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Collide("CollisionExit", c); }

private:
    void Collide(const std::string& report, const Collision& c) {
        LastCollision = c;
        Write(report, *c.OtherCollider);
    }
    void Write(const std::string& report, Collider& other) {
        _journal->push_back(Name() + ":" + report + ":" + other.Name());
        if (After) {
            After(report, other);
        }
    }

    Journal* _journal;
};

struct PhysicsScene {
    Runtime Rt;
    PhysicsWorld World{Rt};
    Journal Log;

    // An object at `position` with the collider `desc`, a Rigidbody when `body`, and a Listener.
    GameObject& Add(const std::string& name, Vector3 position, ColliderDesc desc, bool body = false) {
        GameObject& object = Rt.CreateObject(name);
        object.GetTransform().SetPosition(position);
        if (body) {
            object.AddComponent<Rigidbody>();
        }
        AddCollider(object, desc);
        object.AddComponent<Listener>(Log);
        return object;
    }
    static ColliderDesc Sphere(float radius, bool trigger = false) {
        return {.Shape = ShapeType::Sphere, .Radius = radius, .IsTrigger = trigger};
    }
    static ColliderDesc Box(Vector3 size, bool trigger = false) {
        return {.Shape = ShapeType::Box, .Size = size, .IsTrigger = trigger};
    }
    Listener& ListenerOf(GameObject& object) { return *object.GetComponent<Listener>(); }
    // Reports since the last call.
    Journal Take() {
        Journal out;
        out.swap(Log);
        return out;
    }
    Journal StepAndTake() {
        World.Step();
        return Take();
    }
};

} // namespace PhysicsTest
