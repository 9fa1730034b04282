/*
 * Plays the part of the audio callback on the caller's thread. Update turns elapsed seconds into
 * whole frames and Render pulls them from the mixer, keeping a sliding window of the latest
 * samples.
 */
#include "engine/audio/RecordingAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Mixer.h"

namespace Engine::Audio {

bool RecordingAudioDevice::Open(Mixer& mixer) {
    _mixer = &mixer;
    return true;
}

void RecordingAudioDevice::Update(double seconds) {
    if (_mixer == nullptr || _paused || !(seconds > 0.0)) return;
    const double exact = seconds * _mixer->SampleRate() + _carry;
    const double whole = std::floor(exact);
    // At 48000 Hz, 0.0167 s is 801.6 frames: 801 are rendered and 0.6 joins the next call.
    _carry = exact - whole;
    Render(static_cast<int>(std::min(whole, 1.0e6)));
}

void RecordingAudioDevice::Render(int frames) {
    if (_mixer == nullptr || frames <= 0) return;
    _scratch.resize(static_cast<std::size_t>(frames) * Mixer::Channels);
    _mixer->Mix(_scratch.data(), frames);
    _framesRendered += static_cast<std::size_t>(frames);
    if (!(_maxSeconds > 0.0)) return; // mixing only: the peak and the sounds started are what count
    _samples.insert(_samples.end(), _scratch.begin(), _scratch.end());
    // Truncating to frames before multiplying by the channels keeps the window starting on a left
    // sample.
    const auto keep = static_cast<std::size_t>(_maxSeconds * _mixer->SampleRate()) * Mixer::Channels;
    if (_samples.size() > keep) {
        _samples.erase(_samples.begin(),
                       _samples.begin() + static_cast<std::ptrdiff_t>(_samples.size() - keep));
    }
}

} // namespace Engine::Audio
