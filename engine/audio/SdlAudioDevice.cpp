/*
 * Lets SDL's audio thread pull the mix. Open starts the audio subsystem, then a device, and undoes
 * the first step if the second fails; _subsystem and _device record what is held, so Close
 * releases just that and can be called repeatedly. SDL gets the mixer as a raw pointer.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace Engine::Audio {

namespace {

void Callback(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(user);
    // A stereo float frame is 8 bytes, so 4096 bytes ask for 512 frames.
    const int frames = bytes / static_cast<int>(sizeof(float) * Mixer::Channels);
    mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

} // namespace

SdlAudioDevice::~SdlAudioDevice() {
    Close();
}

bool SdlAudioDevice::Open(Mixer& mixer) {
    Close();
    // SDL picks its driver during initialisation, so the hint has to come first.
    if (!_driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, _driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Core::Log::Info(std::string("Audio: no sound device (") + SDL_GetError() +
                        "); the game plays silently");
        return false;
    }
    _subsystem = true;
    SDL_AudioSpec want{};
    want.freq = mixer.SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::Channels;
    want.samples = 512; // about 10 ms at 48 kHz
    want.callback = Callback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0); // SDL converts to the device's format
    if (_device == 0) {
        Core::Log::Info(std::string("Audio: cannot open a sound device (") + SDL_GetError() +
                        "); the game plays silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystem = false;
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    _name = driver != nullptr ? driver : "sdl";
    // SDL opens devices paused; this starts the callbacks.
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void SdlAudioDevice::Close() {
    // The device goes before its subsystem; once it is closed, SDL no longer calls the mixer.
    if (_device != 0) {
        SDL_CloseAudioDevice(_device);
        _device = 0;
    }
    if (_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystem = false;
    }
    _name = "none";
}

void SdlAudioDevice::SetPaused(bool paused) {
    if (_device != 0) SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

} // namespace Engine::Audio
