#pragma once
// Internal: the renderer's GLSL ES 3.00 sources (the same text serves WebGL2).

#include <string>

namespace Engine::Render::Detail::Shaders {

extern const std::string MeshVertex;
extern const std::string MeshFragment;
extern const std::string ShadowVertex;
extern const std::string ShadowFragment;
extern const std::string SkyVertex;
extern const std::string SkyFragment;
extern const std::string WaterVertex;
extern const std::string WaterFragment;
// The water's height function alone, captured by transform feedback (GPU/CPU agreement checks).
extern const std::string WaveProbeVertex;
extern const std::string WaveProbeFragment;
extern const std::string ParticleVertex;
extern const std::string ParticleFragment;
extern const std::string UiVertex;
extern const std::string UiFragment;

} // namespace Engine::Render::Detail::Shaders
