#include "src/game/general/WavesSystem.h"

#include <cmath>
#include <span>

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

void WavesSystem::CalculateHeights(const float* x, const float* z, float* heights, std::size_t count) const {
    const float t = _ts->Time;
    const float d = _wavesConfig.Dimension != 0 ? static_cast<float>(_wavesConfig.Dimension) : 1.0f;
    for (std::size_t k = 0; k < count; ++k)
        heights[k] = 0.0f;
    // Layer by layer: each pass reads its constants once and streams the arrays.
    for (const Iteration& layer : _wavesConfig.Iterations) {
        const float sx = layer.Scale.x;
        const float sz = layer.Scale.y;
        const float h = layer.Height;
        if (!layer.Alternate) {
            const float ox = t * layer.Speed.x;
            const float oz = t * layer.Speed.y;
            for (std::size_t k = 0; k < count; ++k)
                heights[k] +=
                    (Engine::Core::PerlinNoise((x[k] * sx + ox) / d, (z[k] * sz + oz) / d) - 0.5f) * h;
        } else {
            const float phase = layer.Speed.Magnitude() * t;
            for (std::size_t k = 0; k < count; ++k) {
                const float p = Engine::Core::PerlinNoise(x[k] * sx / d, z[k] * sz / d);
                heights[k] += std::cos(2.0f * Pi * p + phase) * h;
            }
        }
    }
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

// Blocks of pieces in three passes: read their positions into arrays, evaluate the layers over
// the arrays, write the heights back. The transforms of a block are found first and asked for
// ahead (each is a reference and then an object somewhere on the heap: two misses in a row when
// read one by one), and a block is small enough that they are still in the cache when the last
// pass writes them.
void WavesSystem::FloatGarbage() {
    if (_pieces.capacity() < FloatBlock) {
        _pieces.reserve(FloatBlock);
        _x.resize(FloatBlock);
        _z.resize(FloatBlock);
        _heights.resize(FloatBlock);
    }
    _pieces.clear();
    _garbage->ForEachChunk([this](int, std::span<Garbage>, std::span<Modules::ViewHub::SceneView> views) {
        for (const Modules::ViewHub::SceneView& view : views) {
            Engine::Scene::Transform* transform = view.Transform.Get();
            if (transform == nullptr) continue;
            __builtin_prefetch(transform->LocalPoseAddress(), 1);
            _pieces.push_back(transform);
            if (_pieces.size() == FloatBlock) FloatBlockOfPieces();
        }
    });
    FloatBlockOfPieces();
}

void WavesSystem::FloatBlockOfPieces() {
    const std::size_t count = _pieces.size();
    for (std::size_t k = 0; k < count; ++k) {
        // The parent's matrix applied to the local position: the piece's own world matrix,
        // stale since its last write, is left for whoever draws it.
        const Engine::Scene::Transform* transform = _pieces[k];
        const Engine::Scene::Transform* parent = transform->Parent();
        const Vector3 local = transform->LocalPosition();
        const Vector3 position = parent != nullptr ? parent->TransformPoint(local) : local;
        _x[k] = position.x;
        _z[k] = position.z;
    }
    CalculateHeights(_x.data(), _z.data(), _heights.data(), count);
    for (std::size_t k = 0; k < count; ++k)
        _pieces[k]->SetPosition({_x[k], _heights[k], _z[k]});
    _pieces.clear();
}

void WavesSystem::Run() {
    FloatGarbage();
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
