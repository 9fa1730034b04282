/*
 * Renders queued sounds into one stereo stream. The game-thread methods only pack a Command and
 * push it; Mix, on the audio thread, first drains the queue through Apply and Start, then adds the
 * busy voices to the output, and last runs master gain and limiter over the sum. A voice is busy
 * while its Buffer is non-null, and Start, Apply and Mix all rely on that one mark. Voice
 * positions and limiter gain carry over from one Mix to the next, so blocks join smoothly.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine::Audio {

namespace {

// The limiter holds the mix under this level; louder peaks are pulled down at once and the gain
// recovers over about 80 ms, so a burst of coins swells instead of clipping.
constexpr float Threshold = 0.95f;
constexpr float ReleaseSeconds = 0.08f;

float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

} // namespace

// _limiterRelease is the share of the remaining gap to full gain closed per frame: at 48000 Hz, 1
// - exp(-1/3840), about 0.00026. It is computed from _sampleRate, which must stay declared before
// it.
Mixer::Mixer(int sampleRate)
    : _sampleRate(sampleRate > 0 ? sampleRate : 48000),
      _limiterRelease(1.0f - std::exp(-1.0f / (ReleaseSeconds * static_cast<float>(_sampleRate)))) {}

std::uint32_t Mixer::Play(const SoundBuffer& buffer, PlayParams params) {
    Command command;
    command.Kind = Op::Play;
    command.Buffer = &buffer;
    command.Params = params;
    command.Ticket = _nextTicket++;
    // Ticket 0 means no voice, so the counter skips it when it wraps.
    if (_nextTicket == 0) _nextTicket = 1;
    return _commands.Push(command) ? command.Ticket : 0;
}

void Mixer::Stop(std::uint32_t ticket) {
    Command command;
    command.Kind = Op::Stop;
    command.Ticket = ticket;
    _commands.Push(command);
}

void Mixer::StopAll() {
    Command command;
    command.Kind = Op::StopAll;
    _commands.Push(command);
}

void Mixer::SetBusGain(Bus bus, float gain) {
    Command command;
    command.Kind = Op::BusGain;
    command.Bus = static_cast<int>(bus);
    command.Value = gain;
    _commands.Push(command);
}

void Mixer::SetMasterGain(float gain) {
    Command command;
    command.Kind = Op::Master;
    command.Value = gain;
    _commands.Push(command);
}

void Mixer::Start(const Command& command) {
    const SoundBuffer* buffer = command.Buffer;
    // Mix takes size - 1 as the last index, which an empty buffer would wrap round.
    if (buffer == nullptr || buffer->Samples.empty()) return;
    // A free voice, else the one furthest through a sound that does not loop (it ends soonest).
    Voice* slot = nullptr;
    double furthest = -1.0;
    for (Voice& voice : _voices) {
        if (voice.Buffer == nullptr) {
            slot = &voice;
            break;
        }
        if (voice.Buffer->Loop) continue;
        const double through = voice.Position / static_cast<double>(voice.Buffer->Samples.size());
        if (through > furthest) {
            furthest = through;
            slot = &voice;
        }
    }
    if (slot == nullptr) return; // every voice holds a loop: the new sound gives way
    const float gain = std::max(0.0f, Finite(command.Params.Gain, 0.0f));
    // Non-finite values are replaced first, since std::clamp lets NaN through.
    const float pan = std::clamp(Finite(command.Params.Pan, 0.0f), -1.0f, 1.0f);
    // Maps pan -1, 0 and 1 to angles 0, pi/4 and pi/2; the centre gives about 0.707 on both sides.
    const float angle = (pan + 1.0f) * static_cast<float>(std::numbers::pi) / 4.0f;
    const float pitch = std::clamp(Finite(command.Params.Pitch, 1.0f), 0.05f, 8.0f);
    slot->Buffer = buffer;
    slot->Position = 0.0;
    // A 24000 Hz buffer at pitch 1 in a 48000 Hz mix steps 0.5 samples per frame.
    slot->Step = static_cast<double>(pitch) * buffer->SampleRate / _sampleRate;
    // Equal power: the centre is -3 dB on each side, a hard pan full level on one.
    slot->Left = gain * std::cos(angle);
    slot->Right = gain * std::sin(angle);
    slot->Bus = static_cast<int>(buffer->Bus) & 1;
    slot->Ticket = command.Ticket;
}

void Mixer::Apply(const Command& command) {
    switch (command.Kind) {
    case Op::Play:
        Start(command);
        break;
    case Op::Stop:
        for (Voice& voice : _voices) {
            // The ticket of a voice that was taken over matches nothing, because Start overwrote
            // it.
            if (voice.Ticket == command.Ticket) voice.Buffer = nullptr;
        }
        break;
    case Op::StopAll:
        for (Voice& voice : _voices)
            voice.Buffer = nullptr;
        break;
    case Op::BusGain:
        _busGain[static_cast<std::size_t>(command.Bus & 1)] = std::max(0.0f, Finite(command.Value, 0.0f));
        break;
    case Op::Master:
        _master = std::max(0.0f, Finite(command.Value, 0.0f));
        break;
    }
}

void Mixer::Mix(float* out, int frames) {
    while (auto command = _commands.Pop())
        Apply(*command);
    if (frames <= 0) return;
    const auto samples = static_cast<std::size_t>(frames) * Channels;
    std::fill(out, out + samples, 0.0f);

    int active = 0;
    for (Voice& voice : _voices) {
        if (voice.Buffer == nullptr) continue;
        const float* data = voice.Buffer->Samples.data();
        const auto size = static_cast<double>(voice.Buffer->Samples.size());
        const auto last = voice.Buffer->Samples.size() - 1;
        const bool loop = voice.Buffer->Loop;
        const float bus = _busGain[static_cast<std::size_t>(voice.Bus)];
        const float left = voice.Left * bus;
        const float right = voice.Right * bus;
        double position = voice.Position;
        bool ended = false;
        for (int f = 0; f < frames; ++f) {
            if (position >= size) {
                if (!loop) {
                    ended = true;
                    break;
                }
                // Keeps the overshoot: position 100.5 in a loop of 100 samples resumes at 0.5, so
                // the timing holds across the seam.
                position = std::fmod(position, size);
            }
            const auto i = static_cast<std::size_t>(position);
            const auto frac = static_cast<float>(position - static_cast<double>(i));
            // The last sample blends towards the first in a loop and towards silence otherwise.
            const float next = i < last ? data[i + 1] : (loop ? data[0] : 0.0f);
            const float s = data[i] + (next - data[i]) * frac;
            out[2 * f] += s * left;
            out[2 * f + 1] += s * right;
            position += voice.Step;
        }
        voice.Position = position;
        // A voice that reaches its end exactly with the block still counts as active; the next Mix
        // frees it.
        if (ended) {
            voice.Buffer = nullptr;
        } else {
            ++active;
        }
    }

    float gain = _limiterGain;
    float peak = _peak.load(std::memory_order_relaxed);
    for (int f = 0; f < frames; ++f) {
        float& l = out[2 * f];
        float& r = out[2 * f + 1];
        l *= _master;
        r *= _master;
        const float level = std::max(std::fabs(l), std::fabs(r));
        // One gain serves both channels, which keeps the stereo balance. A level of 1.9 at gain 1
        // sets the gain to 0.5 and comes out at 0.95.
        if (level * gain > Threshold) {
            gain = Threshold / level;
        } else {
            gain += (1.0f - gain) * _limiterRelease;
            // The recovery step may go too far for this level, so the cap is applied again.
            if (level * gain > Threshold) gain = Threshold / level;
        }
        l = std::clamp(l * gain, -1.0f, 1.0f);
        r = std::clamp(r * gain, -1.0f, 1.0f);
        peak = std::max(peak, std::max(std::fabs(l), std::fabs(r)));
    }
    _limiterGain = gain;
    _peak.store(peak, std::memory_order_relaxed);
    _active.store(active, std::memory_order_relaxed);
}

} // namespace Engine::Audio
