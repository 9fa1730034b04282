/*
 * Runs a pool of particles on the CPU: it ages, moves, removes and emits them once per step.
 * Update passes the frame time to Simulate, which first steps the live particles and then cuts the
 * elapsed time into windows for EmitWindow, which turns rate and bursts into a count for Emit.
 * _emitting says whether new particles may appear and _playing whether there is anything to step,
 * so _playing outlasts _emitting until the pool is empty. Only PlaySelf sets them, and it prepares
 * the pool and the random generator first. Enabled systems also keep themselves in a shared list,
 * each remembering its own slot.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace Engine::Anim {

using Core::Vector3;

namespace {

// A round shorter than this would make a long frame loop many times over for nothing.
constexpr float MinimumDuration = 1e-3f;
// Bounds the rounds one step may cover (a huge manual Simulate on a tiny looping round).
constexpr int MaximumRoundsPerStep = 1000;

// Every ParticleSystem on the objects below `transform`, depth-first in child order.
template <class Visit> void ForEachBelow(Scene::Transform& transform, bool includeInactive, Visit& visit) {
    for (Scene::Transform* child : transform.Children()) {
        Scene::GameObject& object = child->GetGameObject();
        // Skipping here drops the whole branch, since nothing below an inactive object is active
        // in the hierarchy either.
        if (!includeInactive && !object.ActiveInHierarchy()) {
            continue;
        }
        for (Scene::Component* component : object.Components()) {
            if (auto* system = dynamic_cast<ParticleSystem*>(component)) {
                visit(*system);
            }
        }
        ForEachBelow(*child, includeInactive, visit);
    }
}

} // namespace

// Only settings are copied. _enabledSlot in particular must start as NotEnabled: a copied slot
// would make the clone's Unlist remove the source's entry. The clone also seeds itself, so with
// the same non-zero RandomSeed it repeats the source's sequence.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Behaviour(other), Main(other.Main), Emission(other.Emission), Shape(other.Shape),
      SizeOverLife(other.SizeOverLife), ColorOverLife(other.ColorOverLife) {}

void ParticleSystem::Play(bool withChildren) {
    PlaySelf();
    if (withChildren) {
        auto play = [](ParticleSystem& system) { system.PlaySelf(); };
        ForEachBelow(GetTransform(), false, play);
    }
}

void ParticleSystem::Stop(bool withChildren) {
    StopSelf();
    if (withChildren) {
        auto stop = [](ParticleSystem& system) { system.StopSelf(); };
        ForEachBelow(GetTransform(), true, stop);
    }
}

void ParticleSystem::Clear(bool withChildren) {
    ClearSelf();
    if (withChildren) {
        auto clear = [](ParticleSystem& system) { system.ClearSelf(); };
        ForEachBelow(GetTransform(), true, clear);
    }
}

void ParticleSystem::PlaySelf() {
    // Returning here keeps repeated calls from resetting the round time, which would fire early
    // bursts again.
    if (_emitting) {
        return;
    }
    EnsurePool();
    EnsureSeeded();
    _emitting = true;
    _playing = true;
    _time = 0.0f;
    _rateCarry = 0.0f;
}

void ParticleSystem::StopSelf() {
    _emitting = false;
    // With live particles left, _playing stays set so that Simulate lets them age out and clears
    // it afterwards.
    if (_particles.empty()) {
        _playing = false;
    }
}

void ParticleSystem::ClearSelf() {
    // Clearing a vector keeps its capacity, so the pool need not be allocated again.
    _particles.clear();
    if (!_emitting) {
        _playing = false;
    }
}

void ParticleSystem::EnsurePool() {
    // The pool only grows. Lowering MaxParticles frees no memory and removes no live particles; it
    // just stops Emit until enough have died.
    const int limit = std::clamp(Main.MaxParticles, 0, MaxParticlesLimit);
    if (_particles.capacity() < static_cast<std::size_t>(limit)) {
        _particles.reserve(static_cast<std::size_t>(limit));
    }
}

void ParticleSystem::EnsureSeeded() {
    if (_seeded) {
        return;
    }
    _seeded = true;
    _random = Main.RandomSeed != 0 ? static_cast<std::uint32_t>(Main.RandomSeed) : Core::Random::NextUInt();
}

float ParticleSystem::NextFloat() {
    // splitmix64: one add and a few multiplies per draw, good enough for effects.
    std::uint64_t z = (_random += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // Keeps the top 24 bits and divides by 2^24, which a float holds exactly, so the result can be
    // 0 but never rounds up to 1.
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

float ParticleSystem::Draw(FloatRange range) {
    const float u = NextFloat();
    return range.Min + (range.Max - range.Min) * u;
}

Core::Matrix4 ParticleSystem::SimulationToWorld() const {
    return Main.Space == SimulationSpace::World ? Core::Matrix4::Identity()
                                                : GetTransform().LocalToWorldMatrix();
}

namespace {
std::vector<ParticleSystem*>& EnabledSystems() {
    static std::vector<ParticleSystem*> systems;
    return systems;
}
} // namespace

std::span<ParticleSystem* const> ParticleSystem::Enabled() {
    // The span looks straight into the list, so enabling or disabling a system while holding it
    // can reorder or invalidate it.
    return EnabledSystems();
}

ParticleSystem::~ParticleSystem() {
    Unlist();
}

void ParticleSystem::Unlist() {
    if (_enabledSlot == NotEnabled) return;
    auto& systems = EnabledSystems();
    // Moves the last entry into the freed slot and tells it its new place. With A, B, C listed,
    // removing A gives C, B and C gets slot 0. If this system is itself last, it is written over
    // itself, which is why its slot is reset only at the end.
    systems[_enabledSlot] = systems.back();
    systems[_enabledSlot]->_enabledSlot = _enabledSlot;
    systems.pop_back();
    _enabledSlot = NotEnabled;
}

void ParticleSystem::OnEnable() {
    if (_enabledSlot == NotEnabled) {
        _enabledSlot = EnabledSystems().size();
        EnabledSystems().push_back(this);
    }
    if (Main.PlayOnAwake) {
        PlaySelf();
    }
}

void ParticleSystem::OnDisable() {
    StopSelf();
    ClearSelf();
    Unlist();
}

void ParticleSystem::Update() {
    const Core::Clock& clock = GetRuntime().GetClock();
    Simulate(Main.UseUnscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime());
}

void ParticleSystem::Refresh(Particle& particle) const {
    // Emit rejects lifetimes that are not above 0, so this never divides by zero. At age 1 of 4, t
    // is 0.25, and a size going from 1 to 0 is scaled by 0.75.
    const float t = Core::Mathf::Clamp01(particle.Age / particle.Lifetime);
    particle.Size = particle.StartSize;
    if (SizeOverLife.Enabled) {
        particle.Size *= SizeOverLife.Start + (SizeOverLife.End - SizeOverLife.Start) * t;
    }
    particle.CurrentColor = particle.StartColor;
    if (ColorOverLife.Enabled) {
        particle.CurrentColor =
            particle.StartColor * Color::LerpUnclamped(ColorOverLife.Start, ColorOverLife.End, t);
    }
}

void ParticleSystem::Simulate(float deltaSeconds) {
    if (!_playing) {
        return;
    }
    const float dt = std::isfinite(deltaSeconds) && deltaSeconds > 0.0f ? deltaSeconds : 0.0f;

    Vector3 gravity = Vector3::Down() * (Gravity * Main.GravityModifier);
    // Local particles are stored in the emitter's axes, so world-down has to be turned into them,
    // each step anew because the emitter may rotate.
    if (Main.Space == SimulationSpace::Local) {
        gravity = GetTransform().InverseTransformDirection(gravity);
    }
    const Vector3 gravityStep = gravity * dt;
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& particle = _particles[i];
        particle.Age += dt;
        if (particle.Age >= particle.Lifetime) {
            // The last particle takes the dead one's place and has not been stepped yet, so i
            // stays put to process it next.
            particle = _particles.back();
            _particles.pop_back();
            continue;
        }
        particle.Velocity += gravityStep;
        particle.Position += particle.Velocity * dt;
        Refresh(particle);
        ++i;
    }

    if (_emitting) {
        // A Duration that is not finite also becomes the minimum.
        const float duration =
            std::isfinite(Main.Duration) ? std::max(Main.Duration, MinimumDuration) : MinimumDuration;
        float from = _time;
        float to = _time + dt;
        if (!Main.Looping) {
            if (to >= duration) {
                EmitWindow(from, duration, duration - from);
                _emitting = false;
                to = duration;
            } else {
                EmitWindow(from, to, dt);
            }
        } else {
            // Splits a step that crosses the end of a round. With a duration of 5, time 4.9 and a
            // step of 0.3, it emits for [4.9, 5) and then for [0, 0.2), so bursts early in the new
            // round fire as well.
            for (int round = 0; to >= duration && round < MaximumRoundsPerStep; ++round) {
                EmitWindow(from, duration, duration - from);
                from = 0.0f;
                to -= duration;
            }
            // Matters only when the round limit ended the loop; the time still left over is
            // dropped.
            to = std::min(to, duration);
            EmitWindow(from, to, to - from);
        }
        _time = to;
    }
    if (!_emitting && _particles.empty()) {
        _playing = false;
    }
}

void ParticleSystem::EmitWindow(float from, float to, float deltaSeconds) {
    if (!Emission.Enabled) {
        return;
    }
    int count = 0;
    // deltaSeconds can be negative when Duration was lowered below the current time; the carry
    // must not shrink then.
    if (Emission.RateOverTime > 0.0f && deltaSeconds > 0.0f) {
        _rateCarry += Emission.RateOverTime * deltaSeconds;
        // At 30 per second and steps of 0.016 s the carry goes 0.48, 0.96, 1.44: the third step
        // emits one and keeps 0.44.
        const float whole = std::floor(_rateCarry);
        _rateCarry -= whole;
        // Capped before the cast, because converting a float too large for int is undefined.
        count += static_cast<int>(std::min(whole, static_cast<float>(MaxParticlesLimit)));
    }
    for (const ParticleBurst& burst : Emission.Bursts) {
        // The window is half-open, so a burst on the border of two steps fires once, in the later
        // one. A burst at exactly Duration does not fire.
        if (burst.Count > 0 && from <= burst.Time && burst.Time < to) {
            count += std::min(burst.Count, MaxParticlesLimit);
        }
    }
    Emit(count);
}

void ParticleSystem::Emit(int count) {
    const auto limit = static_cast<std::size_t>(std::clamp(Main.MaxParticles, 0, MaxParticlesLimit));
    if (count <= 0 || _particles.size() >= limit) {
        return;
    }
    EnsurePool(); // MaxParticles may have grown since Play
    const bool world = Main.Space == SimulationSpace::World;
    Scene::Transform& transform = GetTransform();
    // The clamp stops short of 90 degrees, where the tangent grows without bound.
    const float coneSpread = std::tan(Core::Mathf::Clamp(Shape.Angle, 0.0f, 89.0f) * Core::Mathf::Deg2Rad);
    auto insideBall = [this] {
        for (;;) {
            const Vector3 p{NextFloat() * 2.0f - 1.0f, NextFloat() * 2.0f - 1.0f, NextFloat() * 2.0f - 1.0f};
            const float squared = p.SqrMagnitude();
            // Retrying points outside the ball keeps directions even, where a plain cube would
            // favour its corners. Points almost at the centre are refused because they give no
            // usable direction.
            if (squared <= 1.0f && squared > 1e-6f) {
                return p;
            }
        }
    };
    for (int n = 0; n < count && _particles.size() < limit; ++n) {
        const float lifetime = Draw(Main.StartLifetime);
        const float speed = Draw(Main.StartSpeed);
        const float size = Draw(Main.StartSize);
        // Written as a negation so that NaN is refused too. The skipped particle still uses up one
        // of count.
        if (!(lifetime > 0.0f)) {
            continue; // a zero lifetime emits nothing
        }
        Vector3 position;
        Vector3 direction = Vector3::Forward();
        switch (Shape.Kind) {
        case EmitterShape::Point:
            direction = insideBall().Normalized();
            break;
        case EmitterShape::Sphere: {
            const Vector3 p = insideBall();
            direction = p.Normalized();
            position = (Shape.EmitFromShell ? direction : p) * Shape.Radius;
            break;
        }
        case EmitterShape::Cone: {
            float x = 0.0f, y = 0.0f;
            do {
                x = NextFloat() * 2.0f - 1.0f;
                y = NextFloat() * 2.0f - 1.0f;
            } while (x * x + y * y > 1.0f);
            position = {x * Shape.Radius, y * Shape.Radius, 0.0f};
            // The tilt grows with distance from the axis: at 45 degrees the spread is 1, so the
            // centre goes straight along +z and the rim leans the full 45.
            direction = Vector3{x * coneSpread, y * coneSpread, 1.0f}.Normalized();
            break;
        }
        case EmitterShape::Box:
            position = {(NextFloat() - 0.5f) * Shape.BoxSize.x, (NextFloat() - 0.5f) * Shape.BoxSize.y,
                        (NextFloat() - 0.5f) * Shape.BoxSize.z};
            break;
        }
        Particle particle;
        // World particles take the emitter's transform once, here, and no longer follow it; local
        // ones get it through SimulationToWorld.
        if (world) {
            particle.Position = transform.TransformPoint(position);
            particle.Velocity = transform.TransformDirection(direction) * speed;
        } else {
            particle.Position = position;
            particle.Velocity = direction * speed;
        }
        particle.Lifetime = lifetime;
        particle.StartSize = size;
        particle.StartColor = Main.StartColor;
        // Sets the size and colour for age 0, as the particle is not stepped before the next
        // Simulate.
        Refresh(particle);
        _particles.push_back(particle);
    }
}

} // namespace Engine::Anim
