#pragma once
// Particles as the renderer draws them: camera-facing round sprites, one instanced draw per frame.
// The particle module simulates them and hands over a plain list.

#include "engine/core/Vector3.h"
#include "engine/render/Color.h"

namespace Engine::Render {

struct ParticleInstance {
    Core::Vector3 Position{}; // world
    float Size = 0.2f;        // diameter, world units
    Color Tint = Color::White();
};

} // namespace Engine::Render
