#pragma once
// What a rendered frame cost, for benchmarks, reports and tests.

#include <cstdint>

namespace Engine::Render {

struct FrameStats {
    int DrawCalls = 0; // every draw of the frame, shadow pass included
    int ShadowDrawCalls = 0;
    std::int64_t Triangles = 0;      // main pass, all instances
    int Instances = 0;               // mesh instances submitted
    int Batches = 0;                 // instanced groups drawn in the main pass
    double SubmitMilliseconds = 0.0; // CPU time from BeginFrame to the end of EndFrame's GL calls
};

} // namespace Engine::Render
