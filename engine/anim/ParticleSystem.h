#pragma once
// ParticleSystem: a CPU particle emitter simulated in the frame loop (Update step), drawn by the
// renderer from Particles().
//
//   auto& dust = feet.AddComponent<ParticleSystem>();
//   dust.Main.StartLifetime = {0.4f, 0.8f};
//   dust.Emission.RateOverTime = 30;
//   dust.Shape = {.Kind = EmitterShape::Cone, .Radius = 0.2f, .Angle = 30};
//   dust.Play();   // no-op while already emitting
//   dust.Stop();   // no new particles; the live ones finish their lifetime
//
// States: emitting (Play until Stop, or until Duration ends a non-looping system), then finishing
// (live particles age out), then stopped. IsPlaying covers the first two, IsEmitting the first.
// Play while finishing starts emitting again (system time back to 0, bursts armed again) and keeps
// the live particles.
//
// Each frame: live particles age and move (velocity, gravity), those past their lifetime go, then
// new ones are emitted for the time window of the frame: RateOverTime per second (the fraction
// carried to the next frame) and every burst whose time falls in the window, each loop again.
// Particles emitted in a frame appear at age 0.
//
// Storage is one pool of Main.MaxParticles made when the system first plays; emitting, simulating
// and dying allocate nothing, and emission beyond the pool is dropped. Random draws come from the
// system's own generator, seeded once from the global Random (Core::Random) when it is first
// needed, or from Main.RandomSeed when that is non-zero; runs are repeatable under one global seed
// and particles never shift the draws game logic sees.
//
// Deactivating the object (or disabling the component) stops and clears the system; on enabling,
// PlayOnAwake plays it again.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/anim/Color.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace Engine::Anim {

enum class SimulationSpace {
    Local, // particles move with the emitter's transform
    World, // particles stay where they were emitted
};
inline void Describe(Scene::EnumDesc<SimulationSpace>& d) {
    d.Value("Local", SimulationSpace::Local).Value("World", SimulationSpace::World);
}

enum class EmitterShape {
    Point,  // at the origin, in every direction
    Sphere, // inside the ball of Radius (on its surface with EmitFromShell), moving outwards
    Cone,   // from the disc of Radius in the xy plane, along +z spread up to Angle degrees
    Box,    // inside BoxSize centred on the origin, along +z
};
inline void Describe(Scene::EnumDesc<EmitterShape>& d) {
    d.Value("Point", EmitterShape::Point)
        .Value("Sphere", EmitterShape::Sphere)
        .Value("Cone", EmitterShape::Cone)
        .Value("Box", EmitterShape::Box);
}

// A value drawn uniformly between Min and Max for each particle (a constant when they are equal).
struct FloatRange {
    float Min = 0.0f;
    float Max = 0.0f;

    constexpr FloatRange() = default;
    constexpr FloatRange(float value) : Min(value), Max(value) {}
    constexpr FloatRange(float min, float max) : Min(min), Max(max) {}

    static void Describe(Scene::TypeDesc<FloatRange>& d) {
        d.Field("Min", &FloatRange::Min).Field("Max", &FloatRange::Max);
    }
};

struct ParticleMain {
    float Duration = 5.0f; // seconds of one emission round
    bool Looping = true;
    bool PlayOnAwake = true;         // plays when the component becomes enabled
    FloatRange StartLifetime = 5.0f; // seconds
    FloatRange StartSpeed = 5.0f;    // units per second along the shape's direction
    FloatRange StartSize = 1.0f;     // world units
    Color StartColor;
    float GravityModifier = 0.0f; // times 9.81 units/s² downwards (world -y)
    SimulationSpace Space = SimulationSpace::Local;
    int MaxParticles = 1000; // 0 ... 100000
    bool UseUnscaledTime = false;
    int RandomSeed = 0; // 0: seeded from the global Random

    static void Describe(Scene::TypeDesc<ParticleMain>& d) {
        d.Field("Duration", &ParticleMain::Duration)
            .Field("Looping", &ParticleMain::Looping)
            .Field("PlayOnAwake", &ParticleMain::PlayOnAwake)
            .Field("StartLifetime", &ParticleMain::StartLifetime)
            .Field("StartSpeed", &ParticleMain::StartSpeed)
            .Field("StartSize", &ParticleMain::StartSize)
            .Field("StartColor", &ParticleMain::StartColor)
            .Field("GravityModifier", &ParticleMain::GravityModifier)
            .Field("SimulationSpace", &ParticleMain::Space)
            .Field("MaxParticles", &ParticleMain::MaxParticles)
            .Field("UseUnscaledTime", &ParticleMain::UseUnscaledTime)
            .Field("RandomSeed", &ParticleMain::RandomSeed);
    }
};

struct ParticleBurst {
    float Time = 0.0f; // seconds into each round
    int Count = 10;

    static void Describe(Scene::TypeDesc<ParticleBurst>& d) {
        d.Field("Time", &ParticleBurst::Time).Field("Count", &ParticleBurst::Count);
    }
};

struct ParticleEmission {
    bool Enabled = true;
    float RateOverTime = 10.0f; // particles per second
    std::vector<ParticleBurst> Bursts{};

    static void Describe(Scene::TypeDesc<ParticleEmission>& d) {
        d.Field("Enabled", &ParticleEmission::Enabled)
            .Field("RateOverTime", &ParticleEmission::RateOverTime)
            .Field("Bursts", &ParticleEmission::Bursts);
    }
};

struct ParticleShape {
    EmitterShape Kind = EmitterShape::Cone;
    float Radius = 1.0f;        // sphere and cone
    float Angle = 25.0f;        // cone: degrees from +z at the rim, 0 ... 90
    bool EmitFromShell = false; // sphere
    Core::Vector3 BoxSize{1.0f, 1.0f, 1.0f};

    static void Describe(Scene::TypeDesc<ParticleShape>& d) {
        d.Field("Kind", &ParticleShape::Kind)
            .Field("Radius", &ParticleShape::Radius)
            .Field("Angle", &ParticleShape::Angle)
            .Field("EmitFromShell", &ParticleShape::EmitFromShell)
            .Field("BoxSize", &ParticleShape::BoxSize);
    }
};

// Multiplies the start size linearly from Start (at birth) to End (at death).
struct SizeOverLifetime {
    bool Enabled = false;
    float Start = 1.0f;
    float End = 0.0f;

    static void Describe(Scene::TypeDesc<SizeOverLifetime>& d) {
        d.Field("Enabled", &SizeOverLifetime::Enabled)
            .Field("Start", &SizeOverLifetime::Start)
            .Field("End", &SizeOverLifetime::End);
    }
};

// Multiplies the start colour linearly from Start to End over each particle's life.
struct ColorOverLifetime {
    bool Enabled = false;
    Color Start = Color::White();
    Color End{1.0f, 1.0f, 1.0f, 0.0f};

    static void Describe(Scene::TypeDesc<ColorOverLifetime>& d) {
        d.Field("Enabled", &ColorOverLifetime::Enabled)
            .Field("Start", &ColorOverLifetime::Start)
            .Field("End", &ColorOverLifetime::End);
    }
};

struct Particle {
    Core::Vector3 Position; // in the system's simulation space (see SimulationToWorld)
    Core::Vector3 Velocity; // units per second, same space
    float Age = 0.0f;       // seconds
    float Lifetime = 1.0f;  // seconds
    float StartSize = 1.0f;
    float Size = 1.0f; // now, after SizeOverLifetime
    Color StartColor;
    Color CurrentColor; // now, after ColorOverLifetime
};

class ParticleSystem final : public Scene::Behaviour {
public:
    static constexpr int MaxParticlesLimit = 100000;
    static constexpr float Gravity = 9.81f;

    ParticleMain Main;
    ParticleEmission Emission;
    ParticleShape Shape;
    SizeOverLifetime SizeOverLife;
    ColorOverLifetime ColorOverLife;

    ParticleSystem() = default;
    // A clone copies the settings and starts stopped and empty (PlayOnAwake still applies).
    ParticleSystem(const ParticleSystem& other);
    ParticleSystem& operator=(const ParticleSystem&) = delete;
    ~ParticleSystem() override;

    // Every enabled particle system of the process, whichever runtime it belongs to, in no
    // particular order: only these can hold particles (disabling clears them). For the renderer,
    // so that it never walks the scene for them. Main thread only.
    static std::span<ParticleSystem* const> Enabled();

    // withChildren: also every ParticleSystem below this object (inactive ones are skipped by Play,
    // included by Stop and Clear). Play and Stop allocate nothing and may be called every frame.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    // Removes every live particle (emission state unchanged).
    void Clear(bool withChildren = true);

    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _emitting; }
    // Seconds into the current emission round.
    float Time() const { return _time; }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    // Live particles in no particular order (dying ones are swapped with the last).
    std::span<const Particle> Particles() const { return _particles; }
    // Maps particle positions to world space: identity in World space, the transform's matrix in Local.
    Core::Matrix4 SimulationToWorld() const;

    // Runs one simulation step of deltaSeconds (negative counts as 0), as the frame loop does.
    void Simulate(float deltaSeconds);

    static void Describe(Scene::TypeDesc<ParticleSystem>& d) {
        d.Field("Main", &ParticleSystem::Main)
            .Field("Emission", &ParticleSystem::Emission)
            .Field("Shape", &ParticleSystem::Shape)
            .Field("SizeOverLifetime", &ParticleSystem::SizeOverLife)
            .Field("ColorOverLifetime", &ParticleSystem::ColorOverLife);
    }

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void PlaySelf();
    void StopSelf();
    void ClearSelf();
    void EnsurePool();
    void EnsureSeeded();
    // Emits for the emission window [from, to) of the current round.
    void EmitWindow(float from, float to, float deltaSeconds);
    void Emit(int count);
    void Refresh(Particle& particle) const;
    float NextFloat(); // uniform in [0, 1)
    float Draw(FloatRange range);

    std::vector<Particle> _particles;
    std::uint64_t _random = 0;
    bool _seeded = false;
    bool _playing = false;
    bool _emitting = false;
    float _time = 0.0f;
    float _rateCarry = 0.0f;               // fraction of a particle owed by the rate
    std::size_t _enabledSlot = NotEnabled; // place in Enabled()
    static constexpr std::size_t NotEnabled = static_cast<std::size_t>(-1);
    void Unlist();
};

} // namespace Engine::Anim
