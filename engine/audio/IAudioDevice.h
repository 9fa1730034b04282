#pragma once
// Where the mix goes. A device pulls from the mixer (its callback calls Mixer::Mix); backends never
// fail loudly: without a sound device the game plays on silently.

#include <string>

namespace Engine::Audio {

class Mixer;

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;

    // Starts pulling from `mixer`, which must outlive Close. False when no device could be opened.
    virtual bool Open(Mixer& mixer) = 0;
    virtual void Close() = 0;
    // A paused device pulls nothing (the game lost focus or went to the background).
    virtual void SetPaused(bool paused) = 0;
    // Called once a frame with the frame's real seconds; devices that are not driven by a clock of
    // their own (the recorder) render that much here.
    virtual void Update(double /*seconds*/) {}
    virtual std::string Name() const = 0;
};

} // namespace Engine::Audio
