#pragma once

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/Reflection.h"

namespace Modules::Quorvel::General {

// One kind of carrier: its speed, its pile layout and its capacity. One asset for the player, one
// for the bots, one per storage level. Read-only at run time.
class PileConfig : public Engine::Scene::ConfigAsset {
public:
    float Speed = 20.0f;         // units per second: the player's walk, the bots' navigation
    int StartGarbage = 0;        // blocks in the player's pile at the start of play
    float GarbageSpacing = 0.6f; // between neighbouring block slots, on every axis
    int GarbagePileWidth = 5;    // blocks per row (local x)
    int GarbagePileDepth = 5;    // rows per layer (local z)
    int MaxGarbage = 150;        // capacity in blocks

    static void Describe(Engine::Scene::TypeDesc<PileConfig>& d) {
        d.Field("Speed", &PileConfig::Speed)
            .Field("StartGarbage", &PileConfig::StartGarbage)
            .Field("GarbageSpacing", &PileConfig::GarbageSpacing)
            .Field("GarbagePileWidth", &PileConfig::GarbagePileWidth)
            .Field("GarbagePileDepth", &PileConfig::GarbagePileDepth)
            .Field("MaxGarbage", &PileConfig::MaxGarbage);
    }
};

} // namespace Modules::Quorvel::General
