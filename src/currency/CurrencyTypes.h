#pragma once

#include "engine/scene/ConfigAsset.h"
#include "engine/scene/TypeRegistry.h"

namespace Modules::Currency {

// Names the module's configuration asset types for documents: "CurrencyInstaller" (field
// _totalWallets) and "CurrencyProvider" (no fields).
void RegisterCurrencyTypes(Engine::Scene::ConfigAssetTypes& types);
// The same, and the screen element "WalletUI" (fields Wallet, Text).
void RegisterCurrencyTypes(Engine::Scene::TypeRegistry& components, Engine::Scene::ConfigAssetTypes& types);

} // namespace Modules::Currency
