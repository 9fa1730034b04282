#pragma once
// AudioService: the game's one way to make a sound. It owns the synthesised sounds (by name), the
// mixer and the device, applies the sound and music switches, and keeps what the run report shows
// (sounds started by name, the mix's peak). Main thread only; the device's thread meets it only
// inside the mixer.
//
//   audio.Load("coin", coinSound);   // checked here, synthesised once, later (see Load)
//   audio.Play("coin");              // a little random pitch per play when the sound asks for it
//   audio.SetMusic("music_loop");    // the looping tune on the music bus, while music is on

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/IAudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Sound.h"
#include "engine/audio/Synth.h"

namespace Engine::Audio {

class AudioService {
public:
    static constexpr int DefaultSampleRate = 48000;

    // `device` may be null (silent: sounds are still counted). The device is opened here.
    explicit AudioService(std::unique_ptr<IAudioDevice> device, int sampleRate = DefaultSampleRate);
    ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // Takes `sound` under `name`; a sound that fails ValidateSound is refused (logged, false).
    // Loading a name again is refused too: buffers stay put while the mixer may be reading them.
    // The samples are made later, so that loading the bank costs the first frame nothing: one
    // waiting sound per Update (the start scene's frames pay for the bank a sound at a time), or at
    // once when the sound is first played or asked for. A sound's samples do not depend on when.
    bool Load(const std::string& name, const Sound& sound);
    bool Has(std::string_view name) const { return _sounds.find(name) != _sounds.end(); }
    // The sound's samples (made now if they were still waiting); null for an unknown name.
    const SoundBuffer* Find(std::string_view name);
    // Sounds loaded whose samples are still to be made.
    int Waiting() const { return _waiting; }

    // Starts an effect. Nothing (and nothing counted) while sound is off or for an unknown name.
    // `params.Pitch` is multiplied by the sound's random pitch shift.
    void Play(std::string_view name, PlayParams params = {});

    // The looping tune to play while music is on; empty: none. Takes effect at the next Update.
    void SetMusic(std::string name);

    void SetSoundEnabled(bool on);
    void SetMusicEnabled(bool on);
    bool SoundEnabled() const { return _soundOn; }
    bool MusicEnabled() const { return _musicOn; }
    // The game is silent without focus or in the background; it resumes where it was.
    void SetFocused(bool focused);

    // Once a frame, with the frame's real seconds, after the frame is shown: makes one waiting
    // sound's samples and starts a changed tune.
    void Update(double seconds);

    const std::map<std::string, std::int64_t, std::less<>>& Started() const { return _started; }
    float Peak() const { return _mixer.Peak(); }
    Mixer& GetMixer() { return _mixer; }
    IAudioDevice* Device() { return _device.get(); }

private:
    // Music changes wait for the next Update, so that the switches loaded at start (which come
    // after the bank) decide before a note plays.
    void RestartMusic();
    void ApplyMusic();
    float Jitter(float semitones);
    void CountStarted(std::string_view name);

    Mixer _mixer;
    std::unique_ptr<IAudioDevice> _device;
    // A loaded sound: its description until its samples are made, then the samples.
    struct Entry {
        std::unique_ptr<Sound> Waiting;
        std::unique_ptr<SoundBuffer> Buffer;
        std::uint32_t Seed = 0;
    };
    const SoundBuffer* Ready(const std::string& name, Entry& entry);
    void MakeOneWaiting();

    std::map<std::string, Entry, std::less<>> _sounds;
    int _waiting = 0;
    std::map<std::string, std::int64_t, std::less<>> _started;
    std::string _music;
    std::uint32_t _musicTicket = 0;
    bool _musicChanged = false;
    bool _soundOn = true;
    bool _musicOn = true;
    bool _focused = true;
    std::uint32_t _jitterState = 0x2545F491u; // own generator: sounds never change the game's draws
};

} // namespace Engine::Audio
