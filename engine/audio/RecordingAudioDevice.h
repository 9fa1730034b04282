#pragma once
// RecordingAudioDevice: for tests and headless checks. It renders the mix in Update (as much as
// the frame's seconds hold) and keeps the samples, so a test can look at what would have been heard.

#include <cstddef>
#include <vector>

#include "engine/audio/IAudioDevice.h"

namespace Engine::Audio {

class RecordingAudioDevice final : public IAudioDevice {
public:
    // Keeps at most `maxSeconds` of the most recent stereo samples (older ones are dropped); 0 keeps
    // none and only mixes (headless runs that report the peak).
    explicit RecordingAudioDevice(double maxSeconds = 30.0) : _maxSeconds(maxSeconds) {}

    bool Open(Mixer& mixer) override;
    void Close() override { _mixer = nullptr; }
    void SetPaused(bool paused) override { _paused = paused; }
    void Update(double seconds) override;
    std::string Name() const override { return "recording"; }

    // Renders exactly `frames` stereo frames (tests that count samples).
    void Render(int frames);

    const std::vector<float>& Samples() const { return _samples; } // interleaved stereo
    std::size_t FramesRendered() const { return _framesRendered; }
    bool Paused() const { return _paused; }

private:
    Mixer* _mixer = nullptr;
    bool _paused = false;
    double _maxSeconds;
    double _carry = 0.0; // fraction of a frame not rendered yet
    std::size_t _framesRendered = 0;
    std::vector<float> _scratch;
    std::vector<float> _samples;
};

} // namespace Engine::Audio
