#pragma once
// Turns a Sound description into samples, once, at load. Deterministic: the same sound and seed
// give the same samples (noise uses its own generator, never the game's random numbers).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/Sound.h"

namespace Engine::Audio {

// Mono samples in [-1, 1] and what the mixer needs to play them.
struct SoundBuffer {
    std::string Name;
    std::vector<float> Samples;
    int SampleRate = 0;
    Audio::Bus Bus = Audio::Bus::Effects;
    bool Loop = false;
    float PitchJitter = 0.0f; // semitones, applied per play by whoever starts it
};

// `sound` should have passed ValidateSound; out-of-range values are clamped into the valid ranges
// rather than trusted (a zero duration gives an empty buffer).
SoundBuffer Synthesise(const Sound& sound, int sampleRate, std::uint32_t seed = 1);

// The envelope's level at `t` seconds into a segment `length` long (0 outside it). Attack and
// release are shortened together when they do not fit into the length.
float EnvelopeAt(const Sound& sound, float t, float length);

} // namespace Engine::Audio
