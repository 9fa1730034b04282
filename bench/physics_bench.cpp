// The collision step of a busy level, ours against a general collision world.
//
// Scene (the same objects for both): 4,000 small static triggers (spheres of radius 0.3 on a
// 63 x 64 grid spread over ~60 x 60 units) that bob vertically every step, like floating garbage;
// 20 kinematic bodies (10 capsules, 10 spheres) moving across the field; every object has a
// listener. One item = one fixed step:
//   ours: PhysicsWorld::Step (read every collider's pose from its transform, grid, exact tests,
//         enter/stay/exit diff and listener calls) plus 20 downward rays of length 10.
//   base: copy every object's pose from its transform into its btCollisionObject,
//         btCollisionWorld::performDiscreteCollisionDetection (btDbvtBroadphase), the same
//         enter/stay/exit diff over the overlapping manifolds and the same listener calls, plus the
//         same 20 rays through rayTest.
// Static triggers go into the base world with the static filter group, as it files static objects,
// so neither side pairs two static triggers (ours never pairs colliders without a body).
// Moving the scene (setting 4,020 transforms and refreshing their world matrices, which a frame
// does anyway for rendering) is outside the timed region for both; BM_scene_motion times it alone.
// The _allpairs pair repeats the step with static pairs tested too (ReportStaticPairs; every
// base object in the default filter group).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"

#ifdef QUORVEL_WITH_BULLET
#include <btBulletCollisionCommon.h>
#endif

namespace {

using namespace Engine::Physics;
using Engine::Core::Vector3;
using Engine::Scene::Behaviour;
using Engine::Scene::GameObject;
using Engine::Scene::Runtime;

class Counter : public Behaviour, public IPhysicsListener {
public:
    long Enters = 0;
    long Stays = 0;
    long Exits = 0;
    void OnTriggerEnter(Collider&) override { ++Enters; }
    void OnTriggerStay(Collider&) override { ++Stays; }
    void OnTriggerExit(Collider&) override { ++Exits; }
    void OnCollisionEnter(const Collision&) override { ++Enters; }
    void OnCollisionStay(const Collision&) override { ++Stays; }
    void OnCollisionExit(const Collision&) override { ++Exits; }
};

constexpr int MoverCount = 20;
constexpr int RayCount = 20;
constexpr float Spacing = 60.0f / 63.0f;

struct Level {
    Runtime Rt;
    std::vector<GameObject*> Triggers;
    std::vector<GameObject*> Movers;
    std::vector<Collider*> Colliders; // triggers first, then movers
    std::vector<Counter*> Listeners;
    int Step = 0;

    explicit Level(int triggerCount) {
        for (int i = 0; i < triggerCount; ++i) {
            GameObject& o = Rt.CreateObject("piece");
            Colliders.push_back(
                &AddCollider(o, {.Shape = ShapeType::Sphere, .Radius = 0.3f, .IsTrigger = true}));
            Listeners.push_back(&o.AddComponent<Counter>());
            Triggers.push_back(&o);
        }
        for (int i = 0; i < MoverCount; ++i) {
            GameObject& o = Rt.CreateObject("mover");
            o.AddComponent<Rigidbody>();
            const bool capsule = i % 2 == 0;
            Colliders.push_back(&AddCollider(
                o, capsule ? ColliderDesc{.Shape = ShapeType::Capsule, .Radius = 0.4f, .Height = 1.6f}
                           : ColliderDesc{.Shape = ShapeType::Sphere, .Radius = 0.5f}));
            Listeners.push_back(&o.AddComponent<Counter>());
            Movers.push_back(&o);
        }
        Move();
    }

    static float Side(std::size_t count) { return std::ceil(std::sqrt(static_cast<float>(count))); }

    // The scene's own motion for this step, world matrices refreshed as a frame would.
    void Move() {
        const float t = static_cast<float>(Step) * 0.02f;
        const int columns = static_cast<int>(Side(Triggers.size()));
        for (std::size_t i = 0; i < Triggers.size(); ++i) {
            const int x = static_cast<int>(i) % columns;
            const int z = static_cast<int>(i) / columns;
            auto& transform = Triggers[i]->GetTransform();
            transform.SetPosition({static_cast<float>(x) * Spacing,
                                   0.2f * std::sin(2.0f * t + static_cast<float>(i)),
                                   static_cast<float>(z) * Spacing});
            benchmark::DoNotOptimize(transform.LocalToWorldMatrix());
        }
        const float width = Side(Triggers.size()) * Spacing;
        for (int i = 0; i < MoverCount; ++i) {
            auto& transform = Movers[static_cast<std::size_t>(i)]->GetTransform();
            const float x = std::fmod(t * 5.0f + static_cast<float>(i) * 7.0f, width);
            transform.SetPosition({x, 0.1f, std::fmod(static_cast<float>(i) * 3.0f + 0.5f, width)});
            benchmark::DoNotOptimize(transform.LocalToWorldMatrix());
        }
        ++Step;
    }

    Vector3 RayOrigin(int k) const {
        const float width = Side(Triggers.size()) * Spacing;
        return {std::fmod(static_cast<float>(k) * 3.1f + static_cast<float>(Step) * 0.37f, width), 5.0f,
                std::fmod(static_cast<float>(k) * 2.9f + 0.3f, width)};
    }

    long Reports() const {
        long n = 0;
        for (const Counter* c : Listeners) {
            n += c->Enters + c->Stays + c->Exits;
        }
        return n;
    }
};

void RunOurs(benchmark::State& state, int triggers, bool staticPairs) {
    Level level(triggers);
    PhysicsWorld world(level.Rt);
    world.Settings().ReportStaticPairs = staticPairs;
    world.Step();
    long hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.Move();
        state.ResumeTiming();
        world.Step();
        for (int k = 0; k < RayCount; ++k) {
            RaycastHit hit;
            hits +=
                world.Raycast(level.RayOrigin(k), {0, -1, 0}, hit, 10.0f, LayerMask::Everything()) ? 1 : 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["contacts"] = static_cast<double>(world.ContactCount());
    state.counters["reports/step"] =
        static_cast<double>(level.Reports()) / static_cast<double>(state.iterations() + 1);
    state.counters["ray_hits/step"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void COMPARE_collision_step_ours(benchmark::State& state) {
    RunOurs(state, 4000, false);
}
void COMPARE_collision_step_allpairs_ours(benchmark::State& state) {
    RunOurs(state, 4000, true);
}
BENCHMARK(COMPARE_collision_step_ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(COMPARE_collision_step_allpairs_ours)->Unit(benchmark::kMicrosecond);

// How our step grows with the number of static triggers (movers and rays stay at 20).
void BM_collision_step_ours_triggers(benchmark::State& state) {
    RunOurs(state, static_cast<int>(state.range(0)), false);
}
BENCHMARK(BM_collision_step_ours_triggers)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

// COMPARE_static_boxes_ours/N: a step over N static box colliders that never move, on children of
// tile objects as the level holds its ground; COMPARE_static_boxes_base/N: the same over N static
// spheres on root objects (the sync's cheapest case). Items are colliders per step.
void RunStatic(benchmark::State& state, ShapeType shape) {
    const int n = static_cast<int>(state.range(0));
    Engine::Scene::Runtime runtime;
    PhysicsWorld world(runtime);
    for (int i = 0; i < n; ++i) {
        const Vector3 at{static_cast<float>(i % 64) * 4.0f, 0.0f, static_cast<float>(i / 64) * 4.0f};
        Engine::Scene::GameObject& object = runtime.CreateObject("Static");
        if (shape == ShapeType::Box) {
            Engine::Scene::GameObject& tile = runtime.CreateObject("Tile");
            tile.GetTransform().SetPosition(at);
            object.GetTransform().SetParent(&tile.GetTransform(), false);
            object.GetTransform().SetLocalPosition({0, -0.4f, 0});
            AddCollider(object, {.Shape = ShapeType::Box, .Size = {4, 0.8f, 4}});
        } else {
            object.GetTransform().SetPosition(at);
            AddCollider(object, {.Shape = ShapeType::Sphere, .Radius = 2.0f});
        }
    }
    world.Step();
    for (auto _ : state)
        world.Step();
    state.SetItemsProcessed(state.iterations() * n);
}
void COMPARE_static_boxes_ours(benchmark::State& state) {
    RunStatic(state, ShapeType::Box);
}
void COMPARE_static_boxes_base(benchmark::State& state) {
    RunStatic(state, ShapeType::Sphere);
}
BENCHMARK(COMPARE_static_boxes_ours)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(COMPARE_static_boxes_base)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The scene's motion alone (outside both timed steps).
void BM_scene_motion(benchmark::State& state) {
    Level level(4000);
    for (auto _ : state) {
        level.Move();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_scene_motion)->Unit(benchmark::kMicrosecond);

// One downward ray of length 10 into the level, and one across the whole level.
void BM_raycast_ours(benchmark::State& state) {
    Level level(4000);
    PhysicsWorld world(level.Rt);
    world.Step();
    const bool across = state.range(0) != 0;
    int k = 0;
    for (auto _ : state) {
        RaycastHit hit;
        const Vector3 origin = level.RayOrigin(k++ % 64);
        if (across) {
            benchmark::DoNotOptimize(world.Raycast({-1, 0.35f, origin.z}, {1, 0, 0}, hit));
        } else {
            benchmark::DoNotOptimize(world.Raycast(origin, {0, -1, 0}, hit, 10.0f));
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_raycast_ours)->Arg(0)->Arg(1);

#ifdef QUORVEL_WITH_BULLET

struct BulletWorld {
    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher{&Configuration};
    btDbvtBroadphase Broadphase;
    btCollisionWorld World{&Dispatcher, &Broadphase, &Configuration};
    btSphereShape Piece{0.3f};
    btCapsuleShape MoverCapsule{0.4f, 0.8f}; // radius, cylinder part: 1.6 overall
    btSphereShape MoverSphere{0.5f};
    std::vector<std::unique_ptr<btCollisionObject>> Objects;

    // Pairs as (smaller index, larger index) in one 64-bit key, sorted; the same diff as ours.
    std::vector<std::uint64_t> Previous;
    std::vector<std::uint64_t> Current;

    BulletWorld(const Level& level, bool staticPairs) {
        World.setForceUpdateAllAabbs(true);
        for (std::size_t i = 0; i < level.Colliders.size(); ++i) {
            auto object = std::make_unique<btCollisionObject>();
            const bool mover = i >= level.Triggers.size();
            if (mover) {
                object->setCollisionShape(i % 2 == 0 ? static_cast<btCollisionShape*>(&MoverCapsule)
                                                     : &MoverSphere);
                object->setCollisionFlags(object->getCollisionFlags() |
                                          btCollisionObject::CF_KINEMATIC_OBJECT);
            } else {
                object->setCollisionShape(&Piece);
                object->setCollisionFlags(object->getCollisionFlags() |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                          (staticPairs ? 0 : btCollisionObject::CF_STATIC_OBJECT));
            }
            object->setUserIndex(static_cast<int>(i));
            object->setWorldTransform(PoseOf(*level.Colliders[i]));
            if (mover || staticPairs) {
                World.addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter,
                                         btBroadphaseProxy::AllFilter);
            } else {
                World.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                         btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            }
            Objects.push_back(std::move(object));
        }
        Previous.reserve(1024);
        Current.reserve(1024);
    }

    static btTransform PoseOf(const Collider& collider) {
        const auto& transform = collider.GetTransform();
        const Vector3 p = transform.Position();
        const auto q = transform.Rotation();
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
    }

    void Report(const Level& level, std::uint64_t key, int type) {
        const auto a = static_cast<std::size_t>(key >> 32);
        const auto b = static_cast<std::size_t>(key & 0xFFFFFFFFu);
        Collider& ca = *level.Colliders[a];
        Collider& cb = *level.Colliders[b];
        Counter& la = *level.Listeners[a];
        Counter& lb = *level.Listeners[b];
        switch (type) {
        case 0:
            la.OnTriggerEnter(cb);
            lb.OnTriggerEnter(ca);
            break;
        case 1:
            la.OnTriggerStay(cb);
            lb.OnTriggerStay(ca);
            break;
        default:
            la.OnTriggerExit(cb);
            lb.OnTriggerExit(ca);
            break;
        }
    }

    void Step(const Level& level) {
        for (std::size_t i = 0; i < Objects.size(); ++i) {
            Objects[i]->setWorldTransform(PoseOf(*level.Colliders[i]));
        }
        World.performDiscreteCollisionDetection();
        Current.clear();
        const int manifolds = Dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* manifold = Dispatcher.getManifoldByIndexInternal(m);
            bool touching = false;
            for (int p = 0; p < manifold->getNumContacts() && !touching; ++p) {
                touching = manifold->getContactPoint(p).getDistance() <= 0.0f;
            }
            if (!touching) {
                continue;
            }
            auto a = static_cast<std::uint64_t>(manifold->getBody0()->getUserIndex());
            auto b = static_cast<std::uint64_t>(manifold->getBody1()->getUserIndex());
            if (a > b) {
                std::swap(a, b);
            }
            Current.push_back(a << 32 | b);
        }
        std::sort(Current.begin(), Current.end());
        std::size_t o = 0;
        std::size_t n = 0;
        while (o < Previous.size() || n < Current.size()) {
            if (n == Current.size() || (o < Previous.size() && Previous[o] < Current[n])) {
                Report(level, Previous[o++], 2);
            } else if (o == Previous.size() || Current[n] < Previous[o]) {
                Report(level, Current[n++], 0);
            } else {
                Report(level, Current[n++], 1);
                ++o;
            }
        }
        Previous.swap(Current);
    }

    bool Ray(Vector3 origin, float length) {
        const btVector3 from(origin.x, origin.y, origin.z);
        const btVector3 to(origin.x, origin.y - length, origin.z);
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        World.rayTest(from, to, callback);
        return callback.hasHit();
    }

    ~BulletWorld() {
        for (auto& object : Objects) {
            World.removeCollisionObject(object.get());
        }
    }
};

void RunBase(benchmark::State& state, bool staticPairs) {
    Level level(4000);
    BulletWorld bullet(level, staticPairs);
    bullet.Step(level);
    long hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.Move();
        state.ResumeTiming();
        bullet.Step(level);
        for (int k = 0; k < RayCount; ++k) {
            hits += bullet.Ray(level.RayOrigin(k), 10.0f) ? 1 : 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["contacts"] = static_cast<double>(bullet.Previous.size());
    state.counters["reports/step"] =
        static_cast<double>(level.Reports()) / static_cast<double>(state.iterations() + 1);
    state.counters["ray_hits/step"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void COMPARE_collision_step_base(benchmark::State& state) {
    RunBase(state, false);
}
void COMPARE_collision_step_allpairs_base(benchmark::State& state) {
    RunBase(state, true);
}
BENCHMARK(COMPARE_collision_step_base)->Unit(benchmark::kMicrosecond);
BENCHMARK(COMPARE_collision_step_allpairs_base)->Unit(benchmark::kMicrosecond);

#endif

} // namespace

BENCHMARK_MAIN();
