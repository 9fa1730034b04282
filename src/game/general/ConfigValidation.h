#pragma once
// Checks a config asset makes of its own values once every field is read: conditions between
// fields that the types alone cannot state (a list that must not be empty, two lists that must
// match). The document loader has no such step yet; until it has, these run where the game builds
// its data (CurrentGameData, WavesSystem) and in CheckConfigRules for `--check-assets`.

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/scene/AssetCheck.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/DocumentResult.h"

namespace Engine::Scene {
class DocumentStore;
}

namespace Modules::Quorvel::General {

// What is wrong, and where in the asset's document: a JSON pointer ("/StorageLevels/2").
struct ConfigProblem {
    std::string Pointer;
    std::string Message;
    bool operator==(const ConfigProblem&) const = default;
};

// Implemented by config assets with rules of their own.
class IValidatedConfig {
public:
    virtual ~IValidatedConfig() = default;
    // Appends every broken rule; appends nothing when the asset is sound.
    virtual void Validate(std::vector<ConfigProblem>& out) const = 0;
};

// The asset's problems as document problems naming its file the way the loader does
// ("assets/configs/upgrades.json"); an asset made in code is named `fallbackName`. Empty when the
// asset is sound or has no rules.
Engine::Scene::DocumentProblems ConfigProblems(const Engine::Scene::ConfigAsset& asset,
                                               const Engine::Scene::DocumentStore* store,
                                               const std::string& fallbackName);

// Every problem under the store's folder (recursively), in path order: those of each config
// document whose type has rules and that loads, and, in scenes and prefabs, those of each game
// provider component ("GIProvider"), whose BotsConfigs must hold at least one configuration and no
// null entry (ValidateBotConfigs; left out counts as empty). Documents that do not load are left to
// the document checker, which reports why.
Engine::Scene::DocumentProblems CheckConfigRules(Engine::Scene::DocumentStore& store);

// For `--check-assets DIR`, beside Engine::Scene::RunAssetCheck: the same document types
// registered, the rule problems printed one per line as "file: /pointer: message". Returns 0 when
// there are none, 1 otherwise (also when `dir` is not a folder).
int RunConfigRuleCheck(const std::string& dir, std::ostream& out,
                       const Engine::Scene::DocumentTypeRegistrar& registerTypes);

} // namespace Modules::Quorvel::General
