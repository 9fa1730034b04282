#pragma once

namespace Modules::RootEcs {

// Game time as the systems read it, shared by the per-frame and fixed-step loops. All 0 until the
// first frame (Time, DeltaTime) and the first fixed step (FixedDeltaTime). Seconds.
struct TimeService {
    float Time = 0.0f;           // scaled seconds since the game started
    float DeltaTime = 0.0f;      // scaled seconds since the previous rendered frame
    float FixedDeltaTime = 0.0f; // the fixed physics step interval
};

} // namespace Modules::RootEcs
