#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/World.h"

using namespace Engine::Ecs;

namespace {

struct Health {
    int Value;
};

// Handles and world references made before their world went: every question answers "gone",
// whatever now lives at the old address or in the old registry slot.
TEST(WorldLifetime, HandlesOfAGoneWorldReadNotAlive) {
    enum class End { DestroyedOnly, Deleted, DeletedAndReplaced };
    for (End end : {End::DestroyedOnly, End::Deleted, End::DeletedAndReplaced}) {
        SCOPED_TRACE(static_cast<int>(end));
        auto world = std::make_unique<World>();
        const Entity entity = world->NewEntity();
        entity.Get<Health>().Value = 7;
        const WorldRef ref(*world);
        ASSERT_EQ(ref.Get(), world.get());
        ASSERT_EQ(entity.GetWorld(), world.get());

        std::unique_ptr<World> successor;
        if (end == End::DestroyedOnly) {
            world->Destroy();
        } else {
            world.reset();
            if (end == End::DeletedAndReplaced) {
                // Same size class, freshly freed: the allocator likely hands back the same
                // address and the registry the same slot; the new entity has the same id and
                // generation as the stale handle.
                successor = std::make_unique<World>();
                const Entity fresh = successor->NewEntity();
                fresh.Get<Health>().Value = 1;
                ASSERT_EQ(fresh.Id(), entity.Id());
                ASSERT_EQ(fresh.Generation(), entity.Generation());
                EXPECT_NE(fresh, entity);
            }
        }

        EXPECT_FALSE(entity.IsNull()) << "a handle of a gone world is dead, not null";
        EXPECT_FALSE(entity.IsAlive());
        EXPECT_FALSE(ref);
        if (end != End::DestroyedOnly) {
            EXPECT_EQ(entity.GetWorld(), nullptr);
        }
        EXPECT_TRUE(entity.ComponentNames().empty());
#ifdef NDEBUG
        // Release builds: the harmless path of a dead handle, touching no world.
        EXPECT_FALSE(entity.Has<Health>());
        entity.Get<Health>().Value = 99;
        entity.Del<Health>();
        entity.Destroy();
#endif
        if (successor) {
            const Entity fresh = successor->GetEntity(entity.Id());
            ASSERT_TRUE(fresh.IsAlive());
            EXPECT_EQ(fresh.Get<Health>().Value, 1) << "the stale handle reached the new world";
            EXPECT_EQ(successor->AliveCount(), 1);
        }
    }
}

TEST(WorldLifetime, EntitiesOfDifferentWorldsNeverCompareOrHashAlike) {
    World a;
    World b;
    const Entity inA = a.NewEntity();
    const Entity inB = b.NewEntity();
    ASSERT_EQ(inA.Id(), inB.Id());
    ASSERT_EQ(inA.Generation(), inB.Generation());
    EXPECT_NE(inA, inB);
    EXPECT_NE(a.Serial(), b.Serial());
    std::unordered_set<Entity> set{inA, inB};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_NE(a.Describe(inB), a.Describe(inA)) << "a handle of another world is not this world's entity";
}

TEST(WorldLifetime, ManyWorldsComeAndGoWithoutMixingTheirHandles) {
    std::vector<std::unique_ptr<World>> worlds;
    std::vector<Entity> handles;
    for (int round = 0; round < 50; ++round) {
        worlds.push_back(std::make_unique<World>());
        handles.push_back(worlds.back()->NewEntity());
        handles.back().Get<Health>().Value = round;
        if (round % 3 == 2) {
            // Drop the middle one: its slot is reused by the next world.
            worlds.erase(worlds.begin() + static_cast<std::ptrdiff_t>(worlds.size() / 2));
        }
    }
    int alive = 0;
    for (const Entity& handle : handles) {
        if (!handle.IsAlive()) continue;
        ++alive;
        World* world = handle.GetWorld();
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(world->GetEntity(handle.Id()), handle);
    }
    EXPECT_EQ(alive, static_cast<int>(worlds.size()));
}

// A system that destroys its own group (or the group around it) while the group runs: the rest of
// the run is skipped and the destroy hooks run once the run has returned, never under a Run.
TEST(WorldLifetime, AGroupDestroyedDuringItsRunWaitsForTheRunToReturn) {
    struct Log {
        std::vector<std::string> Lines;
        bool InRun = false;
    };
    class Step final : public IEcsRunSystem, public IEcsDestroySystem {
    public:
        Step(Log& log, std::string name, EcsSystems** doomed)
            : _log(&log), _name(std::move(name)), _doomed(doomed) {}
        void Run() override {
            _log->InRun = true;
            _log->Lines.push_back(_name + " run");
            if (_doomed != nullptr && *_doomed != nullptr) (*_doomed)->Destroy();
            _log->Lines.push_back(_name + " run ends");
            _log->InRun = false;
        }
        void Destroy() override {
            _log->Lines.push_back(_name + (_log->InRun ? " destroyed inside a run" : " destroy"));
        }

    private:
        Log* _log;
        std::string _name;
        EcsSystems** _doomed;
    };
    for (bool destroyOuter : {false, true}) {
        SCOPED_TRACE(destroyOuter ? "outer group" : "nested group");
        World world;
        Log log;
        EcsSystems* doomed = nullptr;
        EcsSystems outer(world, "outer");
        auto nested = std::make_unique<EcsSystems>(world, "nested");
        nested->Add<Step>(log, "a", &doomed);
        nested->Add<Step>(log, "b", nullptr);
        EcsSystems* nestedRaw = nested.get();
        outer.Add(std::move(nested));
        outer.Add<Step>(log, "c", nullptr);
        outer.Init();
        doomed = destroyOuter ? &outer : nestedRaw;
        outer.Run();
        const std::vector<std::string> expected =
            destroyOuter
                ? std::vector<std::string>{"a run", "a run ends", "c destroy", "b destroy", "a destroy"}
                : std::vector<std::string>{"a run",     "a run ends", "b destroy",
                                           "a destroy", "c run",      "c run ends"};
        EXPECT_EQ(log.Lines, expected);
        EXPECT_TRUE(doomed->IsDestroyed());
        doomed = nullptr;
        outer.Destroy();
    }
}

} // namespace
