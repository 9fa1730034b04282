#pragma once
// The mixer: up to MaxVoices sounds at once, each with gain, pitch and pan, summed into an effects
// bus and a music bus, then the master gain and a limiter so the mix never leaves [-1, 1].
//
// Two threads meet here and nothing is locked: the game thread calls Play/Stop/Set* (they only
// push commands into a lock-free queue), the audio device's callback calls Mix, which applies the
// queued commands and renders. Mix never allocates. Buffers handed to Play must stay alive and
// unchanged until the mixer is destroyed (AudioService's bank owns them).

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/CommandQueue.h"
#include "engine/audio/Synth.h"

namespace Engine::Audio {

struct PlayParams {
    float Gain = 1.0f;  // 0 ... 1 (more is allowed; the limiter catches it)
    float Pitch = 1.0f; // playback rate: 2 is an octave up
    float Pan = 0.0f;   // -1 left ... 1 right
};

class Mixer {
public:
    static constexpr int MaxVoices = 32;
    static constexpr int Channels = 2; // interleaved stereo

    explicit Mixer(int sampleRate);

    int SampleRate() const { return _sampleRate; }

    // Game thread. Starts `buffer`; when every voice is busy the quietest oldest one gives way.
    // Returns a voice ticket for Stop (0 if the command queue was full and the sound was dropped).
    std::uint32_t Play(const SoundBuffer& buffer, PlayParams params = {});
    void Stop(std::uint32_t ticket);
    void StopAll();
    void SetBusGain(Bus bus, float gain);
    void SetMasterGain(float gain);

    // Audio thread (or the test's thread). Renders `frames` interleaved stereo frames into `out`.
    void Mix(float* out, int frames);

    // Largest absolute sample Mix has written since construction (after the limiter).
    float Peak() const { return _peak.load(std::memory_order_relaxed); }
    // Voices sounding at the end of the last Mix.
    int ActiveVoices() const { return _active.load(std::memory_order_relaxed); }

private:
    enum class Op : std::uint8_t { Play, Stop, StopAll, BusGain, Master };
    struct Command {
        Op Kind = Op::Play;
        const SoundBuffer* Buffer = nullptr;
        PlayParams Params;
        std::uint32_t Ticket = 0;
        int Bus = 0;
        float Value = 0.0f;
    };
    struct Voice {
        const SoundBuffer* Buffer = nullptr;
        double Position = 0.0; // in source samples
        double Step = 1.0;     // source samples per output sample
        float Left = 0.0f, Right = 0.0f;
        int Bus = 0;
        std::uint32_t Ticket = 0;
    };

    void Apply(const Command& command);
    void Start(const Command& command);

    int _sampleRate;
    CommandQueue<Command, 256> _commands;
    std::uint32_t _nextTicket = 1; // game thread only
    // Audio thread only from here on.
    std::array<Voice, MaxVoices> _voices{};
    std::array<float, 2> _busGain{1.0f, 1.0f};
    float _master = 1.0f;
    float _limiterGain = 1.0f;
    float _limiterRelease;
    std::atomic<float> _peak{0.0f};
    std::atomic<int> _active{0};
};

} // namespace Engine::Audio
