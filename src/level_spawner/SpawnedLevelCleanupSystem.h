#pragma once

#include <cstdint>

#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "src/level_spawner/LevelSpawnerComponents.h"

namespace Engine::Scene {
class Runtime;
}

namespace Modules::LevelSpawner {

// In the frame a level has spawned (LevelSpawnedSignal), as the spawner group's last member: every
// entity with LevelEntityTag + CleanEntityTag is destroyed (its scene object goes through
// SceneView), every old request (AddressableLevelAsset + CleanEntityTag) has its handle released
// and is destroyed, then the assets nothing holds any more are freed and the document caches are
// collected for at most CollectBudgetNs. Frames without the signal change nothing.
//
// Injected: the world and the Runtime (its Assets service, when there is one).
class SpawnedLevelCleanupSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    static constexpr std::int64_t CollectBudgetNs = 100'000'000;

    using Spawned = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<LevelSpawnedSignal>>;
    using PrevEntities = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<LevelEntityTag, CleanEntityTag>>;
    using PrevLevel = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<AddressableLevelAsset, CleanEntityTag>>;

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_signal);
        in.Filter(_prevEntities);
        in.Filter(_prevLevel);
        in.World(_world);
        in.OptionalShared(_runtime);
    }
    void Run() override;

    // Totals since start, for the run report.
    struct Counts {
        std::int64_t Cleanups = 0; // frames that cleaned up
        std::int64_t EntitiesRemoved = 0;
        std::int64_t HandlesReleased = 0;
        std::int64_t AssetsUnloaded = 0;
    };
    const Counts& Totals() const { return _totals; }

private:
    Spawned* _signal = nullptr;
    PrevEntities* _prevEntities = nullptr;
    PrevLevel* _prevLevel = nullptr;
    Engine::Ecs::World* _world = nullptr;
    Engine::Scene::Runtime* _runtime = nullptr;
    Counts _totals;
};

} // namespace Modules::LevelSpawner
