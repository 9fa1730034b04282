/*
 * Turns measured frame times into scaled and unscaled clocks and a count of fixed steps. Advance
 * fills the accumulator and ConsumeFixedSteps drains it, so they run in that order each frame. The
 * setters keep the old value when they refuse a new one.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace Engine::Core {

namespace {

std::int64_t ToNanoseconds(double seconds) { return std::llround(seconds * 1e9); }

} // namespace

void Clock::Advance(double realSeconds) {
    if (!(realSeconds >= 0.0)) { // NaN fails too; +inf is capped below
        Log::Warning("Clock: frame time " + std::to_string(realSeconds) + " s is not a non-negative number; "
                     "counted as 0");
        realSeconds = 0.0;
    }
    _unscaledDeltaTime = std::min(realSeconds, MaximumDeltaTime);
    // Scaling follows the cap: a 0.5 s frame at scale 2 counts as 0.333 s real and 0.666 s scaled.
    _deltaTime = _unscaledDeltaTime * static_cast<double>(_timeScale);
    const std::int64_t scaledNs = ToNanoseconds(_deltaTime);
    _unscaledTimeNs += ToNanoseconds(_unscaledDeltaTime);
    _timeNs += scaledNs;
    _accumulatorNs += scaledNs;
    ++_frameCount;
}

int Clock::ConsumeFixedSteps(int maxSteps) {
    if (maxSteps < 0) maxSteps = 0;
    // With 250 ms accumulated, 20 ms steps and a cap of 8, 12 are due, 8 run, FixedTime gains 160
    // ms and 10 ms stays.
    const std::int64_t due = _accumulatorNs / _fixedDeltaNs;
    const std::int64_t steps = std::min<std::int64_t>(due, maxSteps);
    _fixedTimeNs += steps * _fixedDeltaNs;
    // Past the cap only the fraction of a step is kept; the whole steps beyond it are dropped.
    _accumulatorNs = due > steps ? _accumulatorNs % _fixedDeltaNs : _accumulatorNs - steps * _fixedDeltaNs;
    return static_cast<int>(steps);
}

void Clock::Reset() { *this = Clock(); }

void Clock::SetTimeScale(float scale) {
    if (!(scale >= 0.0f && scale <= MaximumTimeScale)) {
        Log::Warning("Clock: time scale " + std::to_string(scale) + " refused; it must be in 0 ... 1000");
        return;
    }
    _timeScale = scale;
}

void Clock::SetFixedDeltaTime(double seconds) {
    // The negated range also refuses NaN; the lower bound keeps _fixedDeltaNs at 1000 or more, so
    // ConsumeFixedSteps never divides by zero.
    if (!(seconds >= 1e-6 && seconds <= 3600.0)) {
        Log::Warning("Clock: fixed delta time " + std::to_string(seconds) + " s refused; it must be in 1e-6 ... 3600 s");
        return;
    }
    _fixedDeltaNs = ToNanoseconds(seconds);
}

} // namespace Engine::Core
