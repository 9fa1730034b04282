#pragma once
// 2D gradient (Perlin) noise for procedural motion such as the water waves.

namespace Engine::Core {

// Smooth (C2) noise in [0, 1], with 0.5 at every integer lattice point and values mostly within
// 0.15 ... 0.85. Repeats every 256 units along each axis; the same input always gives the same
// output on every platform. Non-finite input gives 0.5.
float PerlinNoise(float x, float y);

} // namespace Engine::Core
