#pragma once

#include "engine/scene/ConfigAsset.h"

namespace Modules::Currency {

// Names the module's configuration asset types for documents: "CurrencyInstaller" (field
// _totalWallets) and "CurrencyProvider" (no fields).
void RegisterCurrencyTypes(Engine::Scene::ConfigAssetTypes& types);

} // namespace Modules::Currency
