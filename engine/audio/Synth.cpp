/*
 * Renders a sound description into a mono buffer by adding up segments. Synthesise clamps the
 * settings and calls AddSegment once for a plain sound or once per note. AddSegment steps an
 * oscillator or filtered noise sample by sample and scales it with EnvelopeAt. The segments share
 * the output buffer and one noise generator, so overlapping notes sum and later noise bursts
 * continue the random sequence; the sum is limited to [-1, 1] at the end.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine::Audio {

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// NaN and both infinities become lo, not the nearer bound: an infinite Duration turns into 0 and
// gives an empty buffer.
float Clamp(float v, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
}

// xorshift32: a small generator of our own so that noise never disturbs the game's draws.
struct Noise {
    // Must not be 0: shifts and xors of 0 stay 0, and Next would return -1 forever.
    std::uint32_t State;
    float Next() {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return static_cast<float>(State) / 2147483648.0f - 1.0f;
    }
};

float Wave(Waveform shape, double phase) {
    const double p = phase - std::floor(phase); // 0 ... 1
    switch (shape) {
    case Waveform::Sine:
        return static_cast<float>(std::sin(TwoPi * p));
    case Waveform::Triangle:
        return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    case Waveform::Square:
        return p < 0.5 ? 0.8f : -0.8f; // a little under full scale: squares are loud
    case Waveform::Saw:
        return static_cast<float>(2.0 * p - 1.0);
    case Waveform::Noise:
        return 0.0f;
    }
    return 0.0f;
}

// Adds one tone (or burst of noise) of `length` seconds starting at sample `first`.
void AddSegment(const Sound& sound, std::vector<float>& out, int rate, std::size_t first, float length,
                float startHz, float gain, Noise& noise) {
    // The end of the sweep is an absolute pitch, so notes with different starts all glide to the
    // same one.
    const float endHz = sound.EndFrequency > 0.0f
                            ? Clamp(sound.EndFrequency, Sound::MinFrequency, Sound::MaxFrequency)
                            : startHz;
    const auto count = static_cast<std::size_t>(std::lround(static_cast<double>(length) * rate));
    const double ratio = static_cast<double>(endHz) / startHz;
    // One-pole low-pass on the noise: its cutoff follows the frequency, so "Frequency" colours it.
    float lowpass = 0.0f;
    double phase = 0.0;
    const float harmonic = Clamp(sound.Harmonic, 0.0f, 1.0f);
    // Keeps the peak within that of a single wave: with harmonic 0.5 the sum can reach 1.5 times
    // the wave, and dividing by 1.5 undoes it.
    const float norm = 1.0f / (1.0f + harmonic);
    // Start and length are rounded to samples separately, so together they can run past the
    // buffer; the second test cuts the excess.
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const double u = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
        // From 880 to 1320 Hz the halfway point is 880 * sqrt(1.5), about 1078 Hz, not 1100.
        const double hz = startHz * std::pow(ratio, u); // exponential sweep: even in pitch
        float value;
        if (sound.Shape == Waveform::Noise) {
            const float alpha = std::clamp(static_cast<float>(TwoPi * hz / rate), 0.0f, 1.0f);
            lowpass += alpha * (noise.Next() - lowpass);
            value = lowpass;
        } else {
            value = (Wave(sound.Shape, phase) + harmonic * Wave(sound.Shape, 2.0 * phase)) * norm;
        }
        // Summing steps keeps the wave continuous while hz changes; computing hz * t afresh would
        // distort the sweep.
        phase += hz / rate;
        out[first + i] += value * gain * EnvelopeAt(sound, t, length);
    }
}

} // namespace

float EnvelopeAt(const Sound& sound, float t, float length) {
    if (!(length > 0.0f) || t < 0.0f || t > length) return 0.0f;
    float attack = Clamp(sound.Attack, 0.0f, Sound::MaxDuration);
    float release = Clamp(sound.Release, 0.0f, Sound::MaxDuration);
    // With length 0.1 and attack and release 0.1 each, scale is 0.5 and both become 0.05, which
    // leaves no room for decay.
    if (attack + release > length) {
        const float scale = length / (attack + release);
        attack *= scale;
        release *= scale;
    }
    const float decay = std::min(Clamp(sound.Decay, 0.0f, Sound::MaxDuration), length - attack - release);
    const float sustain = Clamp(sound.Sustain, 0.0f, 1.0f);
    float level;
    // A zero attack or decay never reaches its division, because its branch cannot be taken.
    if (t < attack) {
        level = t / attack;
    } else if (t < attack + decay) {
        level = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    } else {
        level = sustain;
    }
    const float releaseStart = length - release;
    // Multiplies the level instead of replacing it, so the fade starts from wherever the envelope
    // stands and there is no jump.
    if (release > 0.0f && t > releaseStart) level *= (length - t) / release;
    return level;
}

SoundBuffer Synthesise(const Sound& sound, int sampleRate, std::uint32_t seed) {
    SoundBuffer buffer;
    buffer.SampleRate = sampleRate;
    buffer.Bus = sound.Bus;
    buffer.Loop = sound.Loop;
    buffer.PitchJitter = Clamp(sound.PitchJitter, 0.0f, 12.0f);
    const float duration = Clamp(sound.Duration, 0.0f, Sound::MaxDuration);
    if (sampleRate <= 0 || !(duration > 0.0f)) return buffer;
    buffer.Samples.assign(static_cast<std::size_t>(std::lround(static_cast<double>(duration) * sampleRate)),
                          0.0f);
    Noise noise{seed == 0 ? 0x9E3779B9u : seed};
    const float hz = Clamp(sound.Frequency, Sound::MinFrequency, Sound::MaxFrequency);
    const float gain = Clamp(sound.Gain, 0.0f, 1.0f);
    if (sound.Notes.empty()) {
        AddSegment(sound, buffer.Samples, sampleRate, 0, duration, hz, gain, noise);
    } else {
        for (const SoundNote& note : sound.Notes) {
            // The note is cut at the end of the sound: in a 2 second sound, Time 1.5 and Duration
            // 1 leave a length of 0.5.
            const float start = Clamp(note.Time, 0.0f, duration);
            const float length = std::min(Clamp(note.Duration, 0.0f, Sound::MaxDuration), duration - start);
            const float noteHz = Clamp(hz * std::exp2(Clamp(note.Semitones, -48.0f, 48.0f) / 12.0f),
                                       Sound::MinFrequency, Sound::MaxFrequency);
            const auto first = static_cast<std::size_t>(std::lround(static_cast<double>(start) * sampleRate));
            AddSegment(sound, buffer.Samples, sampleRate, first, length, noteHz,
                       gain * Clamp(note.Gain, 0.0f, 1.0f), noise);
        }
    }
    for (float& s : buffer.Samples)
        s = std::clamp(s, -1.0f, 1.0f);
    return buffer;
}

} // namespace Engine::Audio
