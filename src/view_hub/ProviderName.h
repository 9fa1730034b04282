#pragma once

#include <string>
#include <string_view>

#include "engine/scene/ConfigAsset.h"

namespace Modules::ViewHub {

// The name a provider asset goes by: its document's file name without the extension
// ("configs/view_hub.json" -> "view_hub"), or `fallback` for an asset made in code.
std::string AssetObjectName(const Engine::Scene::ConfigAsset& asset, std::string_view fallback);

} // namespace Modules::ViewHub
