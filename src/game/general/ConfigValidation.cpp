/*
 * Collects broken configuration rules as text with a file and a JSON pointer, rather than stopping
 * at the first one. The Validate methods judge one loaded asset by its values, and ConfigProblems
 * runs the rules that fit the asset's type and adds the file name. CheckConfigRules applies this
 * to the documents under a folder, but reads scenes and prefabs as raw JSON through
 * CheckProviderComponents. RunConfigRuleCheck sets up the store, has the types registered, prints
 * the results and turns them into an exit code.
 */
#include "src/game/general/ConfigValidation.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "engine/audio/Sound.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/ConfigRules.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/Json.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/UpgradeConfig.h"
#include "src/game/general/WavesConfig.h"

namespace Modules::Quorvel::General {

using Engine::Scene::DocumentProblems;

namespace {

// Picks the word by the number: 1 gives "1 entry", 0 gives "0 entries".
std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Reports each null entry under its own index: in a list of three whose last is null, the pointer
// "/StorageLevels" becomes "/StorageLevels/2". An empty list adds nothing here, so the callers
// test for that themselves.
void CheckListEntries(const std::vector<Engine::Scene::AssetRef<PileConfig>>& list,
                      const std::string& pointer, std::vector<ConfigProblem>& out) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].Get() == nullptr)
            out.push_back({pointer + "/" + std::to_string(i), "expected a PileConfig, found null"});
}

// The game provider is a scene component: its rules are checked on the document as written.
void CheckProviderComponents(Engine::Scene::DocumentStore& store, const std::string& path,
                             DocumentProblems& out) {
    auto parsed = store.Parse(path);
    if (!parsed) return;
    const Engine::Scene::Json& document = *parsed.Value();
    const auto objects = document.find("objects");
    if (objects == document.end() || !objects->is_array()) return;
    const std::string file = store.DisplayPath(path);
    for (std::size_t o = 0; o < objects->size(); ++o) {
        const auto& object = (*objects)[o];
        const auto components = object.is_object() ? object.find("components") : object.end();
        if (!object.is_object() || components == object.end() || !components->is_array()) continue;
        for (std::size_t c = 0; c < components->size(); ++c) {
            const auto& component = (*components)[c];
            // A "type" that is no string is the document checker's to report.
            if (!component.is_object()) continue;
            const auto type = component.find("type");
            if (type == component.end() || !type->is_string() || *type != "GIProvider") continue;
            // The indices count all objects and components, not just the matching ones, so the
            // pointer fits the file as written: the first component of the third object gives
            // "/objects/2/components/0/BotsConfigs".
            const std::string pointer =
                "/objects/" + std::to_string(o) + "/components/" + std::to_string(c) + "/BotsConfigs";
            const auto list = component.find("BotsConfigs");
            if (list != component.end() && !list->is_array()) continue; // a wrong type: the loader says so
            // The test for a missing list must come before empty(), because the end iterator has
            // no element to read.
            if (list == component.end() || list->empty()) {
                out.push_back({file, pointer, "is empty; expected at least one bot configuration"});
                continue;
            }
            for (std::size_t i = 0; i < list->size(); ++i)
                if ((*list)[i].is_null())
                    out.push_back(
                        {file, pointer + "/" + std::to_string(i), "expected a PileConfig, found null"});
        }
    }
}

} // namespace

void UpgradeConfig::Validate(std::vector<ConfigProblem>& out) const {
    if (StorageLevels.empty())
        out.push_back({"/StorageLevels", "is empty; expected at least one storage level"});
    CheckListEntries(StorageLevels, "/StorageLevels", out);
    // Prices are looked up by the current level, so the last level needs one too: with three
    // levels and two prices, level 2 would find none. Extra prices are accepted.
    if (StorageUpgradePrices.size() < StorageLevels.size())
        out.push_back({"/StorageUpgradePrices", "has " +
                                                    Count(StorageUpgradePrices.size(), "entry", "entries") +
                                                    "; expected at least one per storage level (" +
                                                    std::to_string(StorageLevels.size()) + ")"});
    if (BotsPrices.empty()) out.push_back({"/BotsPrices", "is empty; expected at least one bot price"});
}

// CurrentGameData runs this on its loaded list. Scenes and prefabs have the same rule checked on
// raw JSON in CheckProviderComponents, so a change to the rule or its messages belongs in both
// places.
void ValidateBotConfigs(const std::vector<Engine::Scene::AssetRef<PileConfig>>& botConfigs,
                        const std::string& pointer, std::vector<ConfigProblem>& out) {
    if (botConfigs.empty()) out.push_back({pointer, "is empty; expected at least one bot configuration"});
    CheckListEntries(botConfigs, pointer, out);
}

void WavesConfig::Validate(std::vector<ConfigProblem>& out) const {
    if (Dimension == 0)
        out.push_back({"/Dimension", "is 0; expected a non-zero divisor of world coordinates"});
}

// Tries three sources of rules in turn and runs only the first that fits the asset's type,
// bringing the results into the common ConfigProblem form. The file name is worked out once
// afterwards and put on each problem.
DocumentProblems ConfigProblems(const Engine::Scene::ConfigAsset& asset,
                                const Engine::Scene::DocumentStore* store, const std::string& fallbackName) {
    std::vector<ConfigProblem> found;
    if (const auto* rules = dynamic_cast<const IValidatedConfig*>(&asset)) {
        rules->Validate(found);
    } else if (const auto* own = dynamic_cast<const Engine::Scene::IConfigRules*>(&asset)) {
        // Assets of modules below the game carry their rules through the engine's interface.
        std::vector<Engine::Scene::ConfigRuleProblem> broken;
        own->CheckRules(broken);
        for (auto& problem : broken)
            found.push_back({std::move(problem.Pointer), std::move(problem.Message)});
    } else if (const auto* sound = dynamic_cast<const Engine::Audio::Sound*>(&asset)) {
        // The engine's sounds carry their rules themselves (the engine knows no game interfaces).
        for (auto& problem : Engine::Audio::ValidateSound(*sound))
            found.push_back({std::move(problem.Pointer), std::move(problem.Message)});
    } else {
        return {};
    }
    std::string file = fallbackName;
    // Without a store there is no display form to ask for, so the asset's path is used as it
    // stands.
    if (!asset.AssetPath().empty())
        file = store != nullptr ? store->DisplayPath(asset.AssetPath()) : asset.AssetPath();
    DocumentProblems problems;
    for (ConfigProblem& problem : found)
        problems.push_back({file, std::move(problem.Pointer), std::move(problem.Message)});
    return problems;
}

DocumentProblems CheckConfigRules(Engine::Scene::DocumentStore& store) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code error;
    // Errors of the walk go into the error code instead of being thrown, as this loop is outside
    // the try blocks below. An error ends the walk, and the files found up to then are still
    // checked.
    for (auto it = fs::recursive_directory_iterator(store.Root(),
                                                    fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // With an error code, is_regular_file returns false instead of throwing, so an entry whose
        // status cannot be read is passed over.
        std::error_code fileError;
        if (it->path().extension() == ".json" && it->is_regular_file(fileError))
            files.push_back(it->path().lexically_relative(store.Root()).generic_string());
    }
    // Directory iteration has no specified order; sorting keeps the report the same from run to
    // run.
    std::sort(files.begin(), files.end());

    DocumentProblems problems;
    for (const std::string& file : files) {
        // No document may stop the check: whatever escapes is reported on its file.
        try {
            auto type = store.TypeOf(file);
            if (!type) continue;
            // Scenes and prefabs take the raw JSON route and leave the loop here, so they never
            // reach the config load below.
            if (type.Value() == "Scene" || type.Value() == "Prefab") {
                CheckProviderComponents(store, file, problems);
                continue;
            }
            if (store.ConfigTypes().Find(type.Value()) == nullptr) continue;
            auto asset = store.Load<Engine::Scene::ConfigAsset>(file);
            if (!asset || asset.Value().Get() == nullptr) continue;
            DocumentProblems found = ConfigProblems(*asset.Value().Get(), &store, file);
            problems.insert(problems.end(), found.begin(), found.end());
        } catch (const std::exception& escaped) {
            problems.push_back(
                {store.DisplayPath(file), "", std::string("cannot be checked: ") + escaped.what()});
        }
    }
    // The game's start scene hands over to the play scene at build index 1. (A manifest that does
    // not load at all is the document checker's to report.)
    try {
        auto list = Engine::Scene::BuildList::Load(store);
        // Scenes count from 0, so a list of exactly one has nothing at index 1. An empty list is
        // not reported here.
        if (list && list.Value().Scenes().size() == 1)
            problems.push_back({store.DisplayPath("manifest.json"), "/buildList",
                                "has only the start scene; expected the play scene it hands over to at index 1"});
    } catch (const std::exception& escaped) {
        problems.push_back(
            {store.DisplayPath("manifest.json"), "", std::string("cannot be checked: ") + escaped.what()});
    }
    return problems;
}

int RunConfigRuleCheck(const std::string& dir, std::ostream& out,
                       const Engine::Scene::DocumentTypeRegistrar& registerTypes) {
    std::error_code error;
    // The scan treats a failed walk as having no files, so a wrong folder is refused here to keep
    // it from looking like one without problems.
    if (!std::filesystem::is_directory(dir, error)) {
        out << dir << ": /: not a folder\n";
        return 1;
    }
    Engine::Scene::Runtime runtime;
    Engine::Scene::DocumentStore store(runtime, dir);
    // Registration has to precede the scan: CheckConfigRules skips config documents whose type the
    // store does not know, and their rules would go unchecked without a message.
    if (registerTypes) registerTypes(runtime.Types(), store.ConfigTypes());
    const DocumentProblems problems = CheckConfigRules(store);
    for (const auto& problem : problems)
        out << problem.ToString() << "\n";
    return problems.empty() ? 0 : 1;
}

} // namespace Modules::Quorvel::General
