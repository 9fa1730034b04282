// The game's per-frame float and ground passes: WavesSystem over N floating pieces and N / 10
// afloat characters (three wave layers, two plain and one alternate), and GroundingSystem over N
// characters above a level of 40 x 40 ground tiles on layer 11 (half of them over holes).
// Items are entities handled per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Noise.h"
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

// Fills the entity's SceneView with the object and its transform. Without it a piece would be
// missing from the SceneView filter that RunWavesOnTiles walks. T names the component the caller
// pairs with the view; what is written is the same for every T.
template <class T> void Bind(Engine::Ecs::Entity e, Engine::Scene::GameObject& object) {
    auto& view = e.Get<Modules::ViewHub::SceneView>();
    view.SceneObject = &object;
    view.Transform = &object.GetTransform();
}

// Builds the scene and entities once, then times only systems.Run(). An argument of 1000 gives
// 1000 pieces and 100 bodies, so each iteration handles 1100 items.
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
    // The config and the clock are injected by address before Init, so the changes made to time
    // inside the timed loop reach the system without another call.
    systems.Inject(&game).Inject(&time);
    for (int i = 0; i < count; ++i) {
        Engine::Scene::GameObject& piece = runtime.CreateObject("Piece");
        // Lays the pieces out in rows of 100, 0.7 apart on both axes. Piece 250 has column 50 and
        // row 2, which puts it at x = 35 and z = 1.4.
        piece.GetTransform().SetPosition(
            {static_cast<float>(i % 100) * 0.7f, 0, static_cast<float>(i / 100) * 0.7f});
        const Engine::Ecs::Entity e = world.NewEntity();
        e.Get<Garbage>().Visuals = &piece.GetTransform();
        Bind<Garbage>(e, piece);
    }
    for (int i = 0; i < count / 10; ++i) {
        Engine::Scene::GameObject& body = runtime.CreateObject("Body");
        body.GetTransform().SetPosition({static_cast<float>(i), 1.0f, 0});
        // Bodies get only a Bot with its Visuals and no SceneView, so they are not part of the
        // piece set.
        world.NewEntity().Get<Bot>().Visuals = &body.GetTransform();
    }
    systems.Init();
    for (auto _ : state) {
        // A fixed step of 1/60 s keeps the wave motion independent of how fast the benchmark runs.
        // The clock moves before Run, so each iteration works at a new time and not on the heights
        // of the last one.
        time.DeltaTime = 1.0f / 60.0f;
        time.Time += time.DeltaTime;
        systems.Run();
    }
    systems.Destroy();
    state.SetItemsProcessed(state.iterations() * (count + count / 10));
}
BENCHMARK(BM_WavesSystem)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

// COMPARE_waves_batch_ours/N: WavesSystem over N floating pieces as the game holds them (children
// of tile objects, 30 a tile), reading their positions and writing their heights;
// COMPARE_waves_batch_base/N: the plain noise loop over arrays, the same three layers, from x and z
// arrays into a height array. Items are pieces.
WavesConfig ThreeLayers() {
    // Both sides of the comparison take their layers from here, so a change to the values keeps
    // them doing the same sums. BM_WavesSystem has its own copy of these numbers.
    WavesConfig waves;
    waves.Dimension = 8;
    waves.Iterations = {
        Iteration{.Speed = {0.6f, 0.3f}, .Scale = {1, 1}, .Height = 0.4f},
        Iteration{.Speed = {-0.2f, 0.5f}, .Scale = {2, 2}, .Height = 0.1f},
        Iteration{.Speed = {1, 1}, .Scale = {0.5f, 0.5f}, .Height = 0.15f, .Alternate = true}};
    return waves;
}

// perPiece: the loop the batch replaced (a position read, three layers and a write per piece),
// kept here for the before-and-after figure (BM_WavesPerPiece).
void RunWavesOnTiles(benchmark::State& state, bool perPiece) {
    const int count = static_cast<int>(state.range(0));
    Engine::Scene::Runtime runtime;
    Engine::Ecs::World world;
    GameConfig game;
    Modules::RootEcs::TimeService time;
    Engine::Ecs::EcsSystems systems(world);
    // The reference is kept because the per-piece path calls CalculatePosition on this same
    // system, with the same layers and clock as the batch path.
    WavesSystem& waves = systems.Add<WavesSystem>(ThreeLayers());
    systems.Inject(&game).Inject(&time);
    Engine::Scene::Transform* tile = nullptr;
    for (int i = 0; i < count; ++i) {
        // Piece 0 satisfies this test, so tile is set before the first SetParent call. After that
        // every 30th piece starts a new tile.
        if (i % 30 == 0) {
            tile = &runtime.CreateObject("Tile").GetTransform();
            // Tiles stand 4 apart in rows of 40, and 40 tiles of 30 pieces make the 1200 in the z
            // term. Piece 1230 opens tile 41, at x = 4 and z = 4.
            tile->SetPosition(
                {static_cast<float>(i / 30 % 40) * 4.0f, 0, static_cast<float>(i / 1200) * 4.0f});
        }
        Engine::Scene::GameObject& piece = runtime.CreateObject("Piece");
        piece.GetTransform().SetParent(tile, false);
        // Set after the parent, so the offset is measured from the tile: six columns 0.6 apart and
        // five rows 0.7 apart. Piece 1247 is number 17 on its tile, so it gets column 5 and row 2,
        // an offset of (3.0, 1.4).
        piece.GetTransform().SetLocalPosition(
            {static_cast<float>(i % 6) * 0.6f, 0, static_cast<float>(i % 30 / 6) * 0.7f});
        const Engine::Ecs::Entity e = world.NewEntity();
        e.Get<Garbage>().Visuals = &piece.GetTransform();
        Bind<Garbage>(e, piece);
    }
    systems.Init();
    // Fetched once before timing starts, so the per-piece figure covers walking the filter but not
    // looking it up.
    auto& pieces = world.GetFilter<Engine::Ecs::Inc<Garbage, Modules::ViewHub::SceneView>,
                                   Engine::Ecs::Exc<Modules::PhysicsBridge::Triggered>>();
    for (auto _ : state) {
        time.DeltaTime = 1.0f / 60.0f;
        time.Time += time.DeltaTime;
        // The clock has already advanced for both variants, so they differ only in how the heights
        // are computed and written.
        if (!perPiece) {
            systems.Run();
            continue;
        }
        for (int i : pieces) {
            Engine::Scene::Transform* transform = pieces.Get<Modules::ViewHub::SceneView>(i).Transform.Get();
            if (transform == nullptr) continue;
            const Vector3 position = transform->Position();
            // Position is read and written whole; x and z go back unchanged, so only the height
            // moves and the piece does not drift across its tile.
            transform->SetPosition({position.x, waves.CalculatePosition(position), position.z});
        }
    }
    systems.Destroy();
    // There are no bodies in this scene, so the items are the pieces alone, which matches the
    // count used by the base loop.
    state.SetItemsProcessed(state.iterations() * count);
}
void COMPARE_waves_batch_ours(benchmark::State& state) {
    RunWavesOnTiles(state, false);
}
void BM_WavesPerPiece(benchmark::State& state) {
    RunWavesOnTiles(state, true);
}
BENCHMARK(BM_WavesPerPiece)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

void COMPARE_waves_batch_base(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const WavesConfig waves = ThreeLayers();
    std::vector<float> x(count);
    std::vector<float> z(count);
    std::vector<float> y(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Repeats the tile and piece layout of RunWavesOnTiles as plain sums, so both variants
        // sample the noise at the same points. Index 1247 gives x = 4 + 3.0 = 7.0 and z = 4 + 1.4
        // = 5.4. The two layouts must be changed together.
        x[i] = static_cast<float>(i / 30 % 40) * 4.0f + static_cast<float>(i % 6) * 0.6f;
        z[i] = static_cast<float>(i / 1200) * 4.0f + static_cast<float>(i % 30 / 6) * 0.7f;
    }
    float t = 0.0f;
    const float d = static_cast<float>(waves.Dimension);
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (std::size_t i = 0; i < count; ++i) {
            float sum = 0.0f;
            for (const Iteration& layer : waves.Iterations) {
                if (!layer.Alternate) {
                    // A plain layer scrolls the noise field by its speed over time. Taking 0.5 off
                    // makes a noise value of 0.5 add nothing; with Height 0.4 a value of 0.75 adds
                    // 0.1.
                    sum += (Engine::Core::PerlinNoise((x[i] * layer.Scale.x + t * layer.Speed.x) / d,
                                                      (z[i] * layer.Scale.y + t * layer.Speed.y) / d) -
                            0.5f) *
                           layer.Height;
                } else {
                    // An alternate layer samples noise that stands still and uses it as a phase,
                    // so a value of 0.25 shifts the cosine by a quarter turn. Time enters only
                    // through the cosine, whose share stays within plus or minus Height.
                    const float p =
                        Engine::Core::PerlinNoise(x[i] * layer.Scale.x / d, z[i] * layer.Scale.y / d);
                    sum += std::cos(2.0f * 3.1415927f * p + layer.Speed.Magnitude() * t) * layer.Height;
                }
            }
            y[i] = sum;
        }
        // Nothing reads y afterwards, so these two calls keep the compiler from dropping the
        // stores and with them the loop being timed.
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(COMPARE_waves_batch_ours)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);
BENCHMARK(COMPARE_waves_batch_base)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

void BM_GroundingSystem(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Scene::Runtime runtime;
    Engine::Physics::PhysicsWorld physics(runtime);
    for (int x = 0; x < 40; ++x) {
        for (int z = 0; z < 40; ++z) {
            // Keeps the cells whose coordinates add up to an even number, a checkerboard of 800
            // tiles out of 1600 cells.
            if ((x + z) % 2 != 0) continue; // water between the ground tiles
            Engine::Scene::GameObject& tile = runtime.CreateObject("Ground");
            tile.SetLayer(11);
            // With the unit box centred on its object, a height of -0.5 puts the top face at y =
            // 0, half a unit below the characters.
            tile.GetTransform().SetPosition({static_cast<float>(x), -0.5f, static_cast<float>(z)});
            Engine::Physics::AddCollider(tile, {.Shape = Engine::Physics::ShapeType::Box, .Size = {1, 1, 1}});
        }
    }
    // Passes the tile positions to the physics world once. The tiles do not move afterwards, so
    // the timed loop needs no further sync.
    physics.SyncTransforms();
    Engine::Ecs::World world;
    Engine::Ecs::EcsSystems systems(world);
    systems.Add<GroundingSystem>();
    systems.Inject(&runtime);
    for (int i = 0; i < count; ++i) {
        Engine::Scene::GameObject& character = runtime.CreateObject("Character");
        // Character 45 lands at x = 5.5 and z = 1.3. The pattern repeats after 1600 characters, so
        // in the run with 5000 several share a spot.
        character.GetTransform().SetPosition(
            {static_cast<float>(i % 40) + 0.5f, 0.5f, static_cast<float>((i / 40) % 40) + 0.3f});
        const Engine::Ecs::Entity e = world.NewEntity();
        // One character in ten is a player and the others are bots: 5 and 45 for a count of 50.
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
