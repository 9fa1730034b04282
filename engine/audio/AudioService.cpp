/*
 * Turns sound names into mixer commands. Load checks a description and stores it; Ready swaps it
 * for samples, reached through Find when a sound is wanted or through MakeOneWaiting in an Update
 * with no music change. The music setters just raise _musicChanged, and the next Update lets
 * ApplyMusic act on the latest state. Mixer voices hold plain pointers to these buffers, so
 * entries are not removed or replaced while the service lives.
 */
#include "engine/audio/AudioService.h"

#include <cmath>

#include "engine/core/Log.h"

namespace Engine::Audio {

AudioService::AudioService(std::unique_ptr<IAudioDevice> device, int sampleRate)
    : _mixer(sampleRate), _device(std::move(device)) {
    // A device that fails to open is dropped, so the later null checks cover both cases.
    if (_device && !_device->Open(_mixer)) _device.reset();
}

AudioService::~AudioService() {
    // The device's thread reads the buffers through the mixer: stop it before they go.
    if (_device) _device->Close();
}

bool AudioService::Load(const std::string& name, const Sound& sound) {
    if (Has(name)) {
        Core::Log::Error("Audio: the sound \"" + name + "\" is loaded already");
        return false;
    }
    const auto problems = ValidateSound(sound);
    if (!problems.empty()) {
        const std::string where = sound.AssetPath().empty() ? name : sound.AssetPath();
        for (const auto& problem : problems) {
            Core::Log::Error("Audio: " + where + ": " + problem.Pointer + ": " + problem.Message);
        }
        return false;
    }
    // The seed follows the order of loading, whenever the samples are made.
    Entry entry{std::make_unique<Sound>(sound), nullptr, static_cast<std::uint32_t>(_sounds.size() + 1)};
    _sounds.emplace(name, std::move(entry));
    ++_waiting;
    // The tune may be named before it is loaded; raising the flag again lets ApplyMusic find it
    // now.
    if (name == _music) RestartMusic();
    return true;
}

// Samples are made on the first call; later calls return the same buffer, whose address stays
// fixed.
const SoundBuffer* AudioService::Ready(const std::string& name, Entry& entry) {
    if (entry.Waiting) {
        entry.Buffer = std::make_unique<SoundBuffer>(Synthesise(*entry.Waiting, _mixer.SampleRate(), entry.Seed));
        entry.Buffer->Name = name;
        entry.Waiting.reset();
        --_waiting;
    }
    return entry.Buffer.get();
}

void AudioService::MakeOneWaiting() {
    if (_waiting == 0) return;
    for (auto& [name, entry] : _sounds)
        if (entry.Waiting) {
            Ready(name, entry);
            return;
        }
}

const SoundBuffer* AudioService::Find(std::string_view name) {
    const auto it = _sounds.find(name);
    return it == _sounds.end() ? nullptr : Ready(it->first, it->second);
}

// Steps a xorshift generator and maps it to a pitch factor: 2 semitones give between 2^(-1/6),
// about 0.89, and 2^(1/6), about 1.12. Zero, negative or NaN gives 1 and leaves the generator
// untouched.
float AudioService::Jitter(float semitones) {
    if (!(semitones > 0.0f)) return 1.0f;
    _jitterState ^= _jitterState << 13;
    _jitterState ^= _jitterState >> 17;
    _jitterState ^= _jitterState << 5;
    const float unit = static_cast<float>(_jitterState) / 4294967296.0f * 2.0f - 1.0f; // -1 ... 1
    return std::exp2(unit * semitones / 12.0f);
}

void AudioService::Play(std::string_view name, PlayParams params) {
    if (!_soundOn) return;
    const SoundBuffer* buffer = Find(name);
    if (buffer == nullptr) return;
    params.Pitch *= Jitter(buffer->PitchJitter);
    _mixer.Play(*buffer, params);
    CountStarted(name);
}

void AudioService::CountStarted(std::string_view name) {
    auto it = _started.find(name);
    if (it == _started.end()) it = _started.emplace(std::string(name), 0).first;
    ++it->second;
}

void AudioService::SetMusic(std::string name) {
    if (name == _music) return;
    _music = std::move(name);
    RestartMusic();
}

void AudioService::RestartMusic() {
    _musicChanged = true;
}

void AudioService::ApplyMusic() {
    _musicChanged = false;
    // Stop is queued before Play, so the old tune's voice is free when the new one looks for a
    // slot.
    if (_musicTicket != 0) _mixer.Stop(_musicTicket);
    _musicTicket = 0;
    const SoundBuffer* buffer = _musicOn ? Find(_music) : nullptr;
    if (buffer == nullptr) return;
    _musicTicket = _mixer.Play(*buffer);
    CountStarted(_music);
}

void AudioService::SetSoundEnabled(bool on) {
    _soundOn = on;
    // Play's own check blocks new effects; the bus gain mutes those already sounding, which run on
    // unheard.
    _mixer.SetBusGain(Bus::Effects, on ? 1.0f : 0.0f);
}

void AudioService::SetMusicEnabled(bool on) {
    if (on == _musicOn) return;
    _musicOn = on;
    RestartMusic();
}

void AudioService::SetFocused(bool focused) {
    if (focused == _focused) return;
    _focused = focused;
    _mixer.SetMasterGain(focused ? 1.0f : 0.0f);
    if (_device) _device->SetPaused(!focused);
}

void AudioService::Update(double seconds) {
    if (_musicChanged) ApplyMusic();
    else MakeOneWaiting(); // a tune just made is this Update's work
    // Comes last so that a device rendering here already gets a tune started above.
    if (_device) _device->Update(seconds);
}

} // namespace Engine::Audio
