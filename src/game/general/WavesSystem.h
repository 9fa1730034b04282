#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/ecs/EcsInjector.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Transform.h"
#include "src/game/general/Components.h"
#include "src/game/general/GameConfig.h"
#include "src/game/general/WavesConfig.h"
#include "src/physics_bridge/ContactComponents.h"
#include "src/root_ecs/TimeService.h"
#include "src/view_hub/SceneView.h"

namespace Modules::Quorvel::General {

// Floats things on the waves, every frame, in this order:
//   1. floating garbage (Garbage with a SceneView, not Triggered this frame): its object's y set to
//      the wave height at its position, directly;
//   2. players, then 3. bots, not grounded: the body (Visuals) moves towards y = WaterYPosition +
//      wave height at the body, at most 5 units per second;
//   4. grounded players, then 5. grounded bots: the body moves towards y = GroundYPosition, the same
//      way.
// Horizontal positions are never touched.
//
// Wave height at (x, z), t = TimeService::Time, D = Dimension: the sum over the layers of
// Height × n, where n = Perlin((x·Scale.x + t·Speed.x) / D, (z·Scale.y + t·Speed.y) / D) − 0.5 for a
// plain layer and n = cos(2π·Perlin(x·Scale.x / D, z·Scale.y / D) + |Speed|·t) for an alternate one
// (Perlin: Engine::Core::PerlinNoise). A Dimension of 0 (invalid, logged at Init) counts as 1.
class WavesSystem final : public Engine::Ecs::IEcsInitSystem, public Engine::Ecs::IEcsRunSystem {
public:
    static constexpr float BodySpeed = 5.0f;       // units per second
    static constexpr float ArriveDistance = 0.01f; // closer than this: left where it is

    using FloatingGarbage = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Garbage, Modules::ViewHub::SceneView>,
                                                   Engine::Ecs::Exc<Modules::PhysicsBridge::Triggered>>;
    using Players = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<PlayerComponent>, Engine::Ecs::Exc<GroundedTag>>;
    using GroundedPlayers = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<PlayerComponent, GroundedTag>>;
    using Bots = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Bot>, Engine::Ecs::Exc<GroundedTag>>;
    using GroundedBots = Engine::Ecs::EcsFilter<Engine::Ecs::Inc<Bot, GroundedTag>>;

    // The configuration is copied: it is read-only while the game runs. An unset reference gives
    // flat water (an error is logged at Init).
    explicit WavesSystem(const Engine::Scene::AssetRef<WavesConfig>& wavesConfig);
    explicit WavesSystem(const WavesConfig& wavesConfig);

    void Declare(Engine::Ecs::EcsInjector& in) override {
        in.Filter(_garbage);
        in.Filter(_player);
        in.Filter(_playerGrounded);
        in.Filter(_bots);
        in.Filter(_botsGrounded);
        in.Shared(_gameConfig);
        in.Shared(_ts);
    }
    void Init() override;
    void Run() override;

    // The wave height at `pos` (its x and z) at the current TimeService::Time.
    float CalculatePosition(Engine::Core::Vector3 pos) const;
    // The same for `count` points at once, layer by layer over the arrays: heights[k] for
    // (x[k], z[k]). Equal to CalculatePosition point by point.
    void CalculateHeights(const float* x, const float* z, float* heights, std::size_t count) const;
    // Moves `transform` straight towards `targetPos` by at most DeltaTime × speed, never past it;
    // nothing when it is within ArriveDistance.
    void MoveToTargetPos(Engine::Scene::Transform& transform, Engine::Core::Vector3 targetPos,
                         float speed) const;

private:
    static constexpr std::size_t FloatBlock = 256; // pieces floated in one go
    void FloatGarbage();
    void FloatBlockOfPieces();
    void Float(Engine::Scene::Transform* body);
    void Ground(Engine::Scene::Transform* body);

    FloatingGarbage* _garbage = nullptr;
    Players* _player = nullptr;
    GroundedPlayers* _playerGrounded = nullptr;
    Bots* _bots = nullptr;
    GroundedBots* _botsGrounded = nullptr;
    const GameConfig* _gameConfig = nullptr;
    const Modules::RootEcs::TimeService* _ts = nullptr;
    WavesConfig _wavesConfig;
    bool _configMissing = false;
    // The floating pieces of this frame, side by side; capacity kept between frames.
    std::vector<Engine::Scene::Transform*> _pieces;
    std::vector<float> _x;
    std::vector<float> _z;
    std::vector<float> _heights;
};

} // namespace Modules::Quorvel::General
