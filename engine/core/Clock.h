#pragma once
// Frame and fixed-step time. All durations are in seconds.
//
// Once per rendered frame the loop calls Advance(real elapsed seconds), then ConsumeFixedSteps()
// to learn how many fixed steps to run before Update. Time is kept internally as integer
// nanoseconds, so sums never drift: Advance(0.02) with the default fixed step gives exactly one
// fixed step every frame, however long the run.

#include <cstdint>

namespace Engine::Core {

class Clock {
public:
    // A real frame longer than this counts as this long (a hitch or a debugger pause).
    static constexpr double MaximumDeltaTime = 0.333;
    static constexpr double DefaultFixedDeltaTime = 0.02;
    static constexpr int DefaultMaxFixedSteps = 8;
    static constexpr float MaximumTimeScale = 1000.0f;

    // Starts a frame. Negative or NaN input counts as 0 and logs a warning.
    void Advance(double realSeconds);

    // How many fixed steps are due this frame, from the scaled time accumulated since the last
    // call; each one advances FixedTime by FixedDeltaTime. At most `maxSteps` (>= 0) are run: the
    // backlog beyond them is dropped so that a slow device does not fall into ever longer frames.
    int ConsumeFixedSteps(int maxSteps = DefaultMaxFixedSteps);

    // Back to the constructed state: zero times and frames, scale 1, default fixed step.
    void Reset();

    // Scaled seconds of this frame: UnscaledDeltaTime × TimeScale.
    float DeltaTime() const { return static_cast<float>(_deltaTime); }
    // Real seconds of this frame, capped at MaximumDeltaTime.
    float UnscaledDeltaTime() const { return static_cast<float>(_unscaledDeltaTime); }
    // Scaled seconds since the start (or Reset), including this frame.
    float Time() const { return static_cast<float>(TimeAsDouble()); }
    double TimeAsDouble() const { return Seconds(_timeNs); }
    // Capped real seconds since the start.
    float UnscaledTime() const { return static_cast<float>(UnscaledTimeAsDouble()); }
    double UnscaledTimeAsDouble() const { return Seconds(_unscaledTimeNs); }
    // Scaled seconds simulated by the fixed steps consumed so far.
    float FixedTime() const { return static_cast<float>(Seconds(_fixedTimeNs)); }
    // Number of Advance calls since the start.
    std::int64_t FrameCount() const { return _frameCount; }

    float TimeScale() const { return _timeScale; }
    // 0 pauses scaled time. Values outside 0 ... MaximumTimeScale (or NaN) are refused with a warning.
    void SetTimeScale(float scale);

    float FixedDeltaTime() const { return static_cast<float>(Seconds(_fixedDeltaNs)); }
    // Must be in 1e-6 ... 3600 s; other values (or NaN) are refused with a warning.
    // Takes effect from the next ConsumeFixedSteps; the accumulated time is kept.
    void SetFixedDeltaTime(double seconds);

private:
    static double Seconds(std::int64_t ns) { return static_cast<double>(ns) * 1e-9; }

    double _deltaTime = 0.0;
    double _unscaledDeltaTime = 0.0;
    std::int64_t _timeNs = 0;
    std::int64_t _unscaledTimeNs = 0;
    std::int64_t _fixedTimeNs = 0;
    std::int64_t _accumulatorNs = 0; // scaled time not yet covered by fixed steps
    std::int64_t _fixedDeltaNs = 20'000'000;
    std::int64_t _frameCount = 0;
    float _timeScale = 1.0f;
};

} // namespace Engine::Core
