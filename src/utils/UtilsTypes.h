#pragma once
// Document names of the utility config assets, and the conversion of their text forms.
//
// The document loader has no after-load step, so the text forms (_valuesRange; _YValuesRange and
// _ZValuesRange) are converted by LoadWithTextForms, which loads the asset and then converts, or by
// ConvertTextForms on an asset already loaded. An asset whose text forms are all empty keeps the
// table its document gives.

#include <string>
#include <string_view>

#include "engine/scene/AssetRef.h"
#include "engine/scene/ConfigAsset.h"
#include "engine/scene/DocumentResult.h"
#include "engine/scene/DocumentStore.h"

namespace Modules::Utils {

// "UpgradableValue", "UpgradableVector", "MappingRange" (entries as structs: Id, Min, Max, MinValue,
// MaxValue).
void RegisterUtilsTypes(Engine::Scene::ConfigAssetTypes& configs);

// Rebuilds the tables of an UpgradableValue or UpgradableVector from their non-empty text forms;
// other assets are left alone. A text that is not numbers gives one problem on `file` at the text's
// field ("/_valuesRange") naming the piece and its position; the asset then holds what the
// conversion leaves (see UpgradableValue / UpgradableVector).
[[nodiscard]] Engine::Scene::DocumentProblems ConvertTextForms(Engine::Scene::ConfigAsset& asset,
                                                               const std::string& file);

// store.Load<T>(path), then ConvertTextForms on the loaded asset (once per path: an asset that is
// already loaded was converted when it was first loaded through here, and converting again gives
// the same table). Problems name the file as the store shows it.
template <class T>
[[nodiscard]] Engine::Scene::DocumentResult<Engine::Scene::AssetRef<T>> LoadWithTextForms(
    Engine::Scene::DocumentStore& store, std::string_view path) {
    auto loaded = store.template Load<T>(path);
    if (!loaded) return loaded;
    if (T* asset = loaded.Value().Instance()) {
        Engine::Scene::DocumentProblems problems = ConvertTextForms(*asset, store.DisplayPath(asset->AssetPath()));
        if (!problems.empty()) return problems;
    }
    return loaded;
}

} // namespace Modules::Utils
