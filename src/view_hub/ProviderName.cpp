/*
 * Names an asset after its document path; an empty path selects the fallback.
 */
#include "src/view_hub/ProviderName.h"

#include <filesystem>

namespace Modules::ViewHub {

std::string AssetObjectName(const Engine::Scene::ConfigAsset& asset, std::string_view fallback) {
    if (asset.AssetPath().empty()) return std::string(fallback);
    // Just the last extension goes: "configs/a.b.json" gives "a.b".
    return std::filesystem::path(asset.AssetPath()).stem().string();
}

} // namespace Modules::ViewHub
