#pragma once

#include <vector>

#include "engine/scene/AssetRef.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/Reflection.h"
#include "src/game/general/ConfigValidation.h"
#include "src/game/general/PileConfig.h"

namespace Modules::Quorvel::General {

// Prices and storage levels. Rules (Validate): StorageLevels and BotsPrices are not empty, no
// storage level is null, and StorageUpgradePrices has an entry for every storage level.
class UpgradeConfig : public Engine::Scene::ConfigAsset, public IValidatedConfig {
public:
    std::vector<int> StorageUpgradePrices; // the next storage upgrade's price, by current level
    std::vector<Engine::Scene::AssetRef<PileConfig>> StorageLevels; // level 0 first
    std::vector<int> BotsPrices; // the next bot's price, by current bot price index

    void Validate(std::vector<ConfigProblem>& out) const override;

    static void Describe(Engine::Scene::TypeDesc<UpgradeConfig>& d) {
        d.Field("StorageUpgradePrices", &UpgradeConfig::StorageUpgradePrices)
            .Field("StorageLevels", &UpgradeConfig::StorageLevels)
            .Field("BotsPrices", &UpgradeConfig::BotsPrices);
    }
};

// The rules of the bots' configuration list (the game provider's BotsConfigs, at `pointer`): not
// empty, no null entry.
void ValidateBotConfigs(const std::vector<Engine::Scene::AssetRef<PileConfig>>& botConfigs,
                        const std::string& pointer, std::vector<ConfigProblem>& out);

} // namespace Modules::Quorvel::General
