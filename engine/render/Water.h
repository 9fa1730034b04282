#pragma once
// The water surface: a finely tessellated grid that follows the camera, raised in its vertex
// shader by wave layers of 2D Perlin noise. The height formula is the game's wave height (the
// same one the floating objects use on the CPU), so what floats sits on the drawn surface:
//
//   h(x, z, t) = Level + Σ layer.Height × n, with D = Dimension,
//   plain layer:      n = Perlin((x·Scale.x + t·Speed.x) / D, (z·Scale.y + t·Speed.y) / D) − 0.5
//   alternate layer:  n = cos(2π · Perlin(x·Scale.x / D, z·Scale.y / D) + |Speed| · t)
//
// Perlin is Core::PerlinNoise; the shader carries the same permutation, gradients and fade curve.

#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Color.h"
#include "engine/scene/Reflection.h"

namespace Engine::Render {

struct WaveLayer {
    Core::Vector2 Speed{}; // drift along x and z (plain); |Speed| is the phase speed (alternate)
    Core::Vector2 Scale{1.0f, 1.0f};
    float Height = 0.0f;
    bool Alternate = false;

    static void Describe(Scene::TypeDesc<WaveLayer>& d) {
        d.Field("Speed", &WaveLayer::Speed)
            .Field("Scale", &WaveLayer::Scale)
            .Field("Height", &WaveLayer::Height)
            .Field("Alternate", &WaveLayer::Alternate);
    }
};

// A rectangle of ground in the water (a tile), world x and z: the water draws a faint foam edge
// around it.
struct ShoreRect {
    Core::Vector2 Min{}; // world x, z
    Core::Vector2 Max{};
};

struct WaterDesc {
    // At most this many layers (and shore rectangles) reach the shader; the rest are dropped with
    // a warning.
    static constexpr int MaximumLayers = 8;
    static constexpr int MaximumShores = 32;

    float Level = 0.0f; // world y of the surface at rest
    int Dimension = 1;  // spatial period divisor; 0 is treated as 1
    std::vector<WaveLayer> Layers{};
    // The grid: Extent × Extent world units around the camera's focus, CellSize apart.
    float Extent = 120.0f;
    float CellSize = 0.6f;
    Color Deep = Color::Hex(0x1FB5C6);  // turquoise
    Color Crest = Color::Hex(0x9CF0EA); // lighter on the crests
    // The wave height (above Level) at which the colour is all Crest.
    float CrestHeight = 0.35f;
    // Foam: a band this wide (world units) around each shore rectangle.
    std::vector<ShoreRect> Shores{};
    float FoamWidth = 0.35f;
    Color Foam = Color::Hex(0xF4FFFD);
};

// The formula above on the CPU; `time` in scaled game seconds.
float WaveHeight(const WaterDesc& water, float x, float z, float time);

// The 256-entry permutation the noise uses, for the shader's lookup table. Matches
// Core::PerlinNoise (a render test checks the two agree).
const unsigned char* NoisePermutation();
// Core::PerlinNoise recomputed with NoisePermutation and the shader's arithmetic (floor, not the
// CPU's split), to check the table without a GPU.
float ShaderPerlinReference(float x, float y);

} // namespace Engine::Render
