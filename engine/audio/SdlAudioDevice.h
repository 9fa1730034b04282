#pragma once
// SdlAudioDevice: the mix on the machine's sound device through SDL2 (the only file here that
// includes SDL). SDL's audio thread calls the mixer. Headless runs and CI use SDL's "dummy" driver
// (pass it as `driver`), which pulls at real-time pace and plays nothing.

#include <cstdint>
#include <string>
#include <utility>

#include "engine/audio/IAudioDevice.h"

namespace Engine::Audio {

class SdlAudioDevice final : public IAudioDevice {
public:
    // `driver`: an SDL audio driver name ("dummy"), or empty for SDL's choice.
    explicit SdlAudioDevice(std::string driver = {}) : _driver(std::move(driver)) {}
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Open(Mixer& mixer) override;
    void Close() override;
    void SetPaused(bool paused) override;
    std::string Name() const override { return _name; }

private:
    std::string _driver;
    std::string _name = "none";
    std::uint32_t _device = 0;
    bool _subsystem = false;
};

} // namespace Engine::Audio
