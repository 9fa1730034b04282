#pragma once
// Sound: a sound as content, not a recording. A document of type "Sound" describes a waveform (or
// noise), an envelope, a pitch sweep and a little random pitch per play; the engine synthesises it
// once when it is loaded (Synth.h) and plays the samples through the mixer (Mixer.h).
//
//   {"type": "Sound", "Waveform": "Sine", "Frequency": 880, "EndFrequency": 1320, "Duration": 0.12,
//    "Attack": 0.005, "Release": 0.08, "Gain": 0.5, "PitchJitter": 1.0}
//
// A sound with Notes is a little tune: every note plays the waveform at Frequency shifted by its
// semitones, with the sound's envelope shaped over the note's own length. Music loops (Loop true,
// Bus "Music") are written this way.

#include <string>
#include <vector>

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/Reflection.h"

namespace Engine::Audio {

enum class Waveform { Sine = 0, Triangle = 1, Square = 2, Saw = 3, Noise = 4 };
inline void Describe(Scene::EnumDesc<Waveform>& d) {
    d.Value("Sine", Waveform::Sine)
        .Value("Triangle", Waveform::Triangle)
        .Value("Square", Waveform::Square)
        .Value("Saw", Waveform::Saw)
        .Value("Noise", Waveform::Noise);
}

// The mixer's two buses: effects (switched by the sound switch) and music (the music switch).
enum class Bus { Effects = 0, Music = 1 };
inline void Describe(Scene::EnumDesc<Bus>& d) {
    d.Value("Effects", Bus::Effects).Value("Music", Bus::Music);
}

struct SoundNote {
    float Time = 0.0f;      // seconds from the start of the sound
    float Duration = 0.25f; // seconds
    float Semitones = 0.0f; // above the sound's Frequency
    float Gain = 1.0f;

    static void Describe(Scene::TypeDesc<SoundNote>& d) {
        d.Field("Time", &SoundNote::Time)
            .Field("Duration", &SoundNote::Duration)
            .Field("Semitones", &SoundNote::Semitones)
            .Field("Gain", &SoundNote::Gain);
    }
};

class Sound : public Scene::ConfigAsset {
public:
    Waveform Shape = Waveform::Sine;
    float Frequency = 440.0f;  // Hz at the start (ignored by noise but for its colour, see Synth.h)
    float EndFrequency = 0.0f; // Hz at the end of the sweep; 0: no sweep
    float Duration = 0.2f;     // seconds (a tune: its whole length, the loop length when looping)
    float Attack = 0.005f;     // seconds to full level
    float Decay = 0.0f;        // seconds from full level down to Sustain
    float Sustain = 1.0f;      // level held after the decay, 0 ... 1
    float Release = 0.05f;     // seconds of fade at the end
    float Gain = 0.5f;         // peak level, 0 ... 1
    float PitchJitter = 0.0f;  // semitones: each play is shifted by a random amount in +-PitchJitter
    float Harmonic = 0.0f;     // level of the octave above mixed in, 0 ... 1 (a brighter tone)
    Audio::Bus Bus = Audio::Bus::Effects;
    bool Loop = false;
    std::vector<SoundNote> Notes;

    static constexpr float MaxDuration = 30.0f;     // seconds: a sound is synthesised into memory
    static constexpr float MinFrequency = 20.0f;    // Hz
    static constexpr float MaxFrequency = 12000.0f; // Hz

    static void Describe(Scene::TypeDesc<Sound>& d) {
        d.Field("Waveform", &Sound::Shape)
            .Field("Frequency", &Sound::Frequency)
            .Field("EndFrequency", &Sound::EndFrequency)
            .Field("Duration", &Sound::Duration)
            .Field("Attack", &Sound::Attack)
            .Field("Decay", &Sound::Decay)
            .Field("Sustain", &Sound::Sustain)
            .Field("Release", &Sound::Release)
            .Field("Gain", &Sound::Gain)
            .Field("PitchJitter", &Sound::PitchJitter)
            .Field("Harmonic", &Sound::Harmonic)
            .Field("Bus", &Sound::Bus)
            .Field("Loop", &Sound::Loop)
            .Field("Notes", &Sound::Notes);
    }
};

struct SoundProblem {
    std::string Pointer; // JSON pointer inside the document: "/Duration", "/Notes/2/Time"
    std::string Message;
};

// What makes a sound unplayable or unreasonable: durations outside (0, MaxDuration], frequencies
// outside [MinFrequency, MaxFrequency], levels outside [0, 1], notes that start before 0 or end after
// the sound. Empty when the sound is fine.
std::vector<SoundProblem> ValidateSound(const Sound& sound);

} // namespace Engine::Audio
