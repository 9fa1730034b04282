/*
 * Keeps a frame schedule from a clock and a sleep function, real ones by default. NextFrame moves
 * a deadline on by one period, sleeps if it is early and returns the time since the previous call.
 */
#include "engine/platform/FramePacer.h"

#include <chrono>
#include <thread>

namespace Engine::Platform {

namespace {
// Later than this behind schedule, the schedule restarts rather than catching up.
constexpr double MaximumLag = 0.25;
} // namespace

FramePacer::FramePacer()
    : FramePacer(
          [] {
              return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                  .count();
          },
          [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }) {}

FramePacer::FramePacer(NowFunction now, SleepFunction sleep)
    : _now(std::move(now)), _sleep(std::move(sleep)) {}

void FramePacer::SetTargetFrameRate(int framesPerSecond) {
    _targetFps = framesPerSecond > 0 ? framesPerSecond : 0;
}

double FramePacer::NextFrame() {
    double now = _now();
    if (!_started) {
        _started = true;
        _previous = now;
        _deadline = now;
        return 0.0;
    }
    if (_targetFps > 0) {
        // Counted from the old deadline, not from now: at 60 a second, waking 2 ms late shortens
        // the next wait by 2 ms.
        _deadline += 1.0 / _targetFps;
        if (now < _deadline) {
            _sleep(_deadline - now);
            // Read again, since a sleep can overrun.
            now = _now();
        } else if (now - _deadline > MaximumLag) {
            _deadline = now;
        }
    }
    const double elapsed = now - _previous;
    _previous = now;
    return elapsed > 0.0 ? elapsed : 0.0;
}

} // namespace Engine::Platform
