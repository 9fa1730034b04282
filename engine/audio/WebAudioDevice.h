#pragma once
// WebAudioDevice: the browser build's sound. The page's Web Audio context plays short buffers that
// Update mixes once a frame, queued about 100 ms ahead of the context's clock, so a frame that
// comes late does not break the sound. Browsers start a context only after the player's first
// touch, click or key: until then (and while paused) nothing is mixed and the game plays silently.

#include <vector>

#include "engine/audio/IAudioDevice.h"

namespace Engine::Audio {

class WebAudioDevice final : public IAudioDevice {
public:
    ~WebAudioDevice() override { Close(); }
    // False where the page has no Web Audio.
    bool Open(Mixer& mixer) override;
    void Close() override;
    void SetPaused(bool paused) override;
    void Update(double seconds) override;
    std::string Name() const override { return "web audio"; }

private:
    Mixer* _mixer = nullptr;
    bool _paused = false;
    std::vector<float> _scratch;
};

} // namespace Engine::Audio
