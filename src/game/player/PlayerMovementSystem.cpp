/*
 * Drives the player's agent from the joystick and matches the water and ground effects to its
 * motion. Effects are updated first, so they follow the velocity the agent has before this run's
 * input is applied. Without a joystick entity the effects still update, but velocity and facing
 * are left alone.
 */
#include "src/game/player/PlayerMovementSystem.h"

#include <algorithm>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Quaternion.h"
#include "engine/nav/NavAgent.h"

namespace Modules::Quorvel::Player {

using Engine::Core::Quaternion;
using Engine::Core::Vector3;

namespace {

void Play(const General::ParticlesRef& effect, bool playing) {
    auto* particles = effect.Get();
    if (particles == nullptr) return;
    if (playing) {
        particles->Play(true);
    } else {
        particles->Stop(true);
    }
}

void Show(const General::ParticlesRef& effect, bool shown) {
    if (auto* particles = effect.Get()) particles->GetGameObject().SetActive(shown);
}

} // namespace

void PlayerMovementSystem::Run() {
    if (_player->IsEmpty()) return;
    for (int p : *_player)
        UpdateEffects(p);
    for (int j : *_joystick) {
        const Joystick::JoystickData& joystick = _joystick->Get<Joystick::JoystickData>(j);
        for (int p : *_player)
            Move(joystick, p);
    }
}

void PlayerMovementSystem::UpdateEffects(int index) {
    const General::PlayerComponent& player = _player->Get<General::PlayerComponent>(index);
    const auto* agent = player.Agent.Get();
    const bool moving = agent != nullptr && agent->Velocity().Magnitude() > 0.0f;
    if (_player->GetEntity(index).Has<General::GroundedTag>()) {
        Show(player.Ripples, false);
        Play(player.WaterParticles, false);
        Play(player.GroundParticles, moving);
    } else {
        Show(player.Ripples, true);
        Play(player.GroundParticles, false);
        Play(player.WaterParticles, moving);
    }
}

void PlayerMovementSystem::Move(const Joystick::JoystickData& joystick, int index) {
    Engine::Nav::NavAgent* agent = _player->Get<General::PlayerComponent>(index).Agent.Get();
    if (agent == nullptr) return;
    const float speed = _playerConfig->Speed;
    // Joystick up maps to world +z, and a partial tilt slows the player: Speed 4 with Input (0,
    // 0.5) gives a velocity of 2 along z.
    agent->SetVelocity({speed * joystick.Input.x, 0.0f, speed * joystick.Input.y});
    // Zero input has just set a zero velocity; returning here keeps the last facing, as there is
    // no direction to look in.
    if (joystick.Input.Magnitude() <= 0.0f) return;

    Engine::Scene::Transform& body = agent->GetTransform();
    const Quaternion facing =
        Quaternion::LookRotation({joystick.Input.x, 0.0f, joystick.Input.y}, Vector3::Up());
    // Capped so a long frame cannot turn past the target: a product of 0.2 covers a fifth of the
    // remaining turn, and 1.5 becomes 1.
    const float share = std::min(_timeService->DeltaTime * TurnRate, 1.0f);
    body.SetRotation(Quaternion::Slerp(body.Rotation(), facing, share));
}

} // namespace Modules::Quorvel::Player
