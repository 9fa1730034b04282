#pragma once
// Frame pacing to a target rate, and the real time between frames.
//
//   double dt = pacer.NextFrame();   // sleeps until the next frame is due, returns seconds
//
// Deadlines advance by whole periods from the first frame, so the rate does not drift; a frame
// that ends more than a quarter second late restarts the schedule instead of rushing the next
// frames to catch up. After a pause (the app in the background) Resync() drops the time spent
// away, so the game does not see one huge frame.

#include <functional>

namespace Engine::Platform {

class FramePacer {
public:
    using NowFunction = std::function<double()>;       // monotonic seconds
    using SleepFunction = std::function<void(double)>; // sleep this many seconds

    // The steady clock and a thread sleep.
    FramePacer();
    // For tests and embedders with their own clock.
    FramePacer(NowFunction now, SleepFunction sleep);

    // Frames per second; 0 or less: no waiting (vsync or the caller paces).
    void SetTargetFrameRate(int framesPerSecond);
    int TargetFrameRate() const { return _targetFps; }

    // Waits until the next frame is due and returns the real seconds since the previous call
    // (0 on the first call and on the first call after Resync).
    double NextFrame();
    // Forgets the time since the last frame.
    void Resync() { _started = false; }

private:
    NowFunction _now;
    SleepFunction _sleep;
    int _targetFps = 60;
    bool _started = false;
    double _previous = 0.0;
    double _deadline = 0.0;
};

} // namespace Engine::Platform
