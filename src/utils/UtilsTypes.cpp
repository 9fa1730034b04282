/*
 * Registers the three configuration assets under their document names and rebuilds the upgrade
 * tables from their text fields, reporting a bad text as a document problem.
 */
#include "src/utils/UtilsTypes.h"

#include <optional>

#include "src/utils/MappingRange.h"
#include "src/utils/UpgradableValue.h"
#include "src/utils/UpgradableVector.h"

namespace Modules::Utils {

void RegisterUtilsTypes(Engine::Scene::ConfigAssetTypes& configs) {
    configs.Register<UpgradableValue>("UpgradableValue");
    configs.Register<UpgradableVector>("UpgradableVector");
    configs.Register<MappingRange>("MappingRange");
}

Engine::Scene::DocumentProblems ConvertTextForms(Engine::Scene::ConfigAsset& asset, const std::string& file) {
    std::optional<NumberFormatError> error;
    if (auto* value = dynamic_cast<UpgradableValue*>(&asset)) {
        if (value->ValuesRange().empty()) return {};
        error = value->ValuesFromString();
    } else if (auto* vector = dynamic_cast<UpgradableVector*>(&asset)) {
        // Skipped only when both texts are empty; with just one filled in, the empty one fails as
        // an empty piece.
        if (vector->YValuesRange().empty() && vector->ZValuesRange().empty()) return {};
        error = vector->ValuesFromString();
    }
    if (!error) return {};
    // Field holds the name of the failing text, which gives a path such as "/_YValuesRange".
    return {{file, "/" + error->Field, error->Message()}};
}

} // namespace Modules::Utils
