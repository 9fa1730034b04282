#include "src/game/general/WavesSystem.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Noise.h"
#include "src/game/general/ConfigValidation.h"

namespace Modules::Quorvel::General {

using Engine::Core::Vector3;

namespace {
constexpr float Pi = 3.1415927f;
}

WavesSystem::WavesSystem(const Engine::Scene::AssetRef<WavesConfig>& wavesConfig) {
    if (const WavesConfig* config = wavesConfig.Get())
        _wavesConfig = *config;
    else
        _configMissing = true;
}

WavesSystem::WavesSystem(const WavesConfig& wavesConfig) : _wavesConfig(wavesConfig) {}

void WavesSystem::Init() {
    if (_configMissing) Engine::Core::Log::Error("WavesSystem: no WavesConfig is set; the water stays flat");
    for (const auto& problem : ConfigProblems(_wavesConfig, nullptr, "the WavesConfig"))
        Engine::Core::Log::Error("WavesSystem: " + problem.ToString() + " (taken as 1)");
}

float WavesSystem::CalculatePosition(Vector3 pos) const {
    const float t = _ts->Time;
    const float d = _wavesConfig.Dimension != 0 ? static_cast<float>(_wavesConfig.Dimension) : 1.0f;
    float sum = 0.0f;
    for (const Iteration& layer : _wavesConfig.Iterations) {
        float n;
        if (!layer.Alternate) {
            n = Engine::Core::PerlinNoise((pos.x * layer.Scale.x + t * layer.Speed.x) / d,
                                          (pos.z * layer.Scale.y + t * layer.Speed.y) / d) -
                0.5f;
        } else {
            const float p = Engine::Core::PerlinNoise(pos.x * layer.Scale.x / d, pos.z * layer.Scale.y / d);
            n = std::cos(2.0f * Pi * p + layer.Speed.Magnitude() * t);
        }
        sum += n * layer.Height;
    }
    return sum;
}

void WavesSystem::MoveToTargetPos(Engine::Scene::Transform& transform, Vector3 targetPos, float speed) const {
    const Vector3 position = transform.Position();
    if (Vector3::Distance(position, targetPos) <= ArriveDistance) return;
    transform.SetPosition(Vector3::MoveTowards(position, targetPos, _ts->DeltaTime * speed));
}

void WavesSystem::Float(Engine::Scene::Transform* body) {
    if (body == nullptr) return;
    const Vector3 position = body->Position();
    MoveToTargetPos(*body,
                    {position.x, _gameConfig->WaterYPosition + CalculatePosition(position), position.z},
                    BodySpeed);
}

void WavesSystem::Ground(Engine::Scene::Transform* body) {
    if (body == nullptr) return;
    const Vector3 position = body->Position();
    MoveToTargetPos(*body, {position.x, _gameConfig->GroundYPosition, position.z}, BodySpeed);
}

void WavesSystem::Run() {
    for (int i : *_garbage) {
        Engine::Scene::Transform* transform = _garbage->Get<Modules::ViewHub::SceneView>(i).Transform.Get();
        if (transform == nullptr) continue;
        const Vector3 position = transform->Position();
        transform->SetPosition({position.x, CalculatePosition(position), position.z});
    }
    for (int i : *_player)
        Float(_player->Get<PlayerComponent>(i).Visuals.Get());
    for (int i : *_bots)
        Float(_bots->Get<Bot>(i).Visuals.Get());
    for (int i : *_playerGrounded)
        Ground(_playerGrounded->Get<PlayerComponent>(i).Visuals.Get());
    for (int i : *_botsGrounded)
        Ground(_botsGrounded->Get<Bot>(i).Visuals.Get());
}

} // namespace Modules::Quorvel::General
