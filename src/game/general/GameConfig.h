#pragma once

#include <vector>

#include "engine/scene/AssetRef.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace Modules::Quorvel::General {

// The game's tuning, one asset per game, read-only at run time. Templates are prefabs: the bot
// (a ViewElement), the pools and their pooled visuals, the garbage kinds (GarbageTemplates).
class GameConfig : public Engine::Scene::ConfigAsset {
public:
    using Prefab = Engine::Scene::AssetRef<Engine::Scene::GameObject>;

    int StartMoney = 30;
    float ResourceSpendDelay = 1.0f;     // seconds on a tile for sale before paying starts
    float ResourceSpendCooldown = 0.33f; // seconds between two money units paid into a tile
    float CoinSpeed = 30.0f;             // units per second of a coin flying to the counter
    int MoneyForCoin = 10;               // money units per visible coin
    Prefab BotPrefab;
    std::vector<int> StorageUpgradeCosts; // not read: prices come from UpgradeConfig
    std::vector<int> BotCosts;            // not read: prices come from UpgradeConfig
    Prefab CoinsPool;
    Prefab CoinPrefab;
    Prefab GarbageBlocksPool;
    Prefab GarbageBlockPrefab;
    int GarbagePerBlock = 10;               // pieces per block
    float GarbageFlyTime = 0.6f;            // seconds of one block's flight in a transfer
    std::vector<Prefab> Garbage;            // 0 and 1 the common kinds, from 2 on the rare ones
    float GarbageToVacuumTravelTime = 0.4f; // seconds of a piece's flight into the vacuum
    float GarbageScaleMultiplier = 0.2f;    // uniform scale a vacuumed piece shrinks to
    std::vector<Prefab> AnimalsInGarbage;   // not read
    float WaterYPosition = 1.6f;            // bodies afloat: this far above the wave surface
    float GroundYPosition = 2.0f;           // bodies on ground: held at this height

    static void Describe(Engine::Scene::TypeDesc<GameConfig>& d) {
        d.Field("StartMoney", &GameConfig::StartMoney)
            .Field("ResourceSpendDelay", &GameConfig::ResourceSpendDelay)
            .Field("ResourceSpendCooldown", &GameConfig::ResourceSpendCooldown)
            .Field("CoinSpeed", &GameConfig::CoinSpeed)
            .Field("MoneyForCoin", &GameConfig::MoneyForCoin)
            .Field("BotPrefab", &GameConfig::BotPrefab)
            .Field("StorageUpgradeCosts", &GameConfig::StorageUpgradeCosts)
            .Field("BotCosts", &GameConfig::BotCosts)
            .Field("CoinsPool", &GameConfig::CoinsPool)
            .Field("CoinPrefab", &GameConfig::CoinPrefab)
            .Field("GarbageBlocksPool", &GameConfig::GarbageBlocksPool)
            .Field("GarbageBlockPrefab", &GameConfig::GarbageBlockPrefab)
            .Field("GarbagePerBlock", &GameConfig::GarbagePerBlock)
            .Field("GarbageFlyTime", &GameConfig::GarbageFlyTime)
            .Field("Garbage", &GameConfig::Garbage)
            .Field("GarbageToVacuumTravelTime", &GameConfig::GarbageToVacuumTravelTime)
            .Field("GarbageScaleMultiplier", &GameConfig::GarbageScaleMultiplier)
            .Field("AnimalsInGarbage", &GameConfig::AnimalsInGarbage)
            .Field("WaterYPosition", &GameConfig::WaterYPosition)
            .Field("GroundYPosition", &GameConfig::GroundYPosition);
    }
};

} // namespace Modules::Quorvel::General
