// The game's per-frame float and ground passes: WavesSystem over N floating pieces and N / 10
// afloat characters (three wave layers, two plain and one alternate), and GroundingSystem over N
// characters above a level of 40 x 40 ground tiles on layer 11 (half of them over holes).
// Items are entities handled per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/ecs/Ecs.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/Components.h"
#include "src/game/general/GameConfig.h"
#include "src/game/general/GroundingSystem.h"
#include "src/game/general/WavesSystem.h"
#include "src/root_ecs/TimeService.h"
#include "src/view_hub/SceneView.h"

namespace {

using Engine::Core::Vector3;
using namespace Modules::Quorvel::General;

template <class T> void Bind(Engine::Ecs::Entity e, Engine::Scene::GameObject& object) {
    auto& view = e.Get<Modules::ViewHub::SceneView>();
    view.SceneObject = &object;
    view.Transform = &object.GetTransform();
}

void BM_WavesSystem(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Scene::Runtime runtime;
    Engine::Ecs::World world;
    GameConfig game;
    Modules::RootEcs::TimeService time;
    WavesConfig waves;
    waves.Dimension = 8;
    waves.Iterations = {
        Iteration{.Speed = {0.6f, 0.3f}, .Scale = {1, 1}, .Height = 0.4f},
        Iteration{.Speed = {-0.2f, 0.5f}, .Scale = {2, 2}, .Height = 0.1f},
        Iteration{.Speed = {1, 1}, .Scale = {0.5f, 0.5f}, .Height = 0.15f, .Alternate = true}};
    Engine::Ecs::EcsSystems systems(world);
    systems.Add<WavesSystem>(waves);
    systems.Inject(&game).Inject(&time);
    for (int i = 0; i < count; ++i) {
        Engine::Scene::GameObject& piece = runtime.CreateObject("Piece");
        piece.GetTransform().SetPosition(
            {static_cast<float>(i % 100) * 0.7f, 0, static_cast<float>(i / 100) * 0.7f});
        const Engine::Ecs::Entity e = world.NewEntity();
        e.Get<Garbage>().Visuals = &piece.GetTransform();
        Bind<Garbage>(e, piece);
    }
    for (int i = 0; i < count / 10; ++i) {
        Engine::Scene::GameObject& body = runtime.CreateObject("Body");
        body.GetTransform().SetPosition({static_cast<float>(i), 1.0f, 0});
        world.NewEntity().Get<Bot>().Visuals = &body.GetTransform();
    }
    systems.Init();
    for (auto _ : state) {
        time.DeltaTime = 1.0f / 60.0f;
        time.Time += time.DeltaTime;
        systems.Run();
    }
    systems.Destroy();
    state.SetItemsProcessed(state.iterations() * (count + count / 10));
}
BENCHMARK(BM_WavesSystem)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

void BM_GroundingSystem(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Scene::Runtime runtime;
    Engine::Physics::PhysicsWorld physics(runtime);
    for (int x = 0; x < 40; ++x) {
        for (int z = 0; z < 40; ++z) {
            if ((x + z) % 2 != 0) continue; // water between the ground tiles
            Engine::Scene::GameObject& tile = runtime.CreateObject("Ground");
            tile.SetLayer(11);
            tile.GetTransform().SetPosition({static_cast<float>(x), -0.5f, static_cast<float>(z)});
            Engine::Physics::AddCollider(tile, {.Shape = Engine::Physics::ShapeType::Box, .Size = {1, 1, 1}});
        }
    }
    physics.SyncTransforms();
    Engine::Ecs::World world;
    Engine::Ecs::EcsSystems systems(world);
    systems.Add<GroundingSystem>();
    systems.Inject(&runtime);
    for (int i = 0; i < count; ++i) {
        Engine::Scene::GameObject& character = runtime.CreateObject("Character");
        character.GetTransform().SetPosition(
            {static_cast<float>(i % 40) + 0.5f, 0.5f, static_cast<float>((i / 40) % 40) + 0.3f});
        const Engine::Ecs::Entity e = world.NewEntity();
        if (i % 10 == 0)
            e.Get<PlayerComponent>();
        else
            e.Get<Bot>();
        Bind<Bot>(e, character);
    }
    systems.Init();
    for (auto _ : state)
        systems.Run();
    systems.Destroy();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_GroundingSystem)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
