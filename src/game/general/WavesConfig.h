#pragma once

#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/Reflection.h"
#include "src/game/general/ConfigValidation.h"

namespace Modules::Quorvel::General {

// One wave layer. Plain (Alternate false): noise drifting at Speed along world x and z. Alternate:
// a standing cosine of the noise whose phase runs at |Speed| radians per second.
struct Iteration {
    Engine::Core::Vector2 Speed{0.0f, 0.0f}; // world units per second along x and z
    Engine::Core::Vector2 Scale{1.0f, 1.0f}; // frequency multipliers along x (x) and z (y)
    float Height = 0.0f;                     // amplitude
    bool Alternate = false;

    static void Describe(Engine::Scene::TypeDesc<Iteration>& d) {
        d.Field("Speed", &Iteration::Speed)
            .Field("Scale", &Iteration::Scale)
            .Field("Height", &Iteration::Height)
            .Field("Alternate", &Iteration::Alternate);
    }
};

// The water's height field: the layers summed. Rule (Validate): Dimension is not 0.
class WavesConfig : public Engine::Scene::ConfigAsset, public IValidatedConfig {
public:
    int Dimension = 1; // world coordinates are divided by it before sampling the noise
    std::vector<Iteration> Iterations;

    void Validate(std::vector<ConfigProblem>& out) const override;

    static void Describe(Engine::Scene::TypeDesc<WavesConfig>& d) {
        d.Field("Dimension", &WavesConfig::Dimension).Field("Iterations", &WavesConfig::Iterations);
    }
};

} // namespace Modules::Quorvel::General
