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
    // The two parts of SubmitMilliseconds: recording (BeginFrame to the start of EndFrame: the
    // caller's walk and the renderer's batching) and EndFrame's own (uploads and GL calls; on a
    // software rasteriser the driver's vertex work done inside those calls too).
    double RecordMilliseconds = 0.0;
    double EndFrameMilliseconds = 0.0;
};

} // namespace Engine::Render
