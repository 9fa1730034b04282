/*
 * Ties the type names that documents use to the module's classes, for configuration assets and for
 * the screen element.
 */
#include "src/currency/CurrencyTypes.h"

#include "src/currency/CurrencyInstaller.h"
#include "src/currency/CurrencyProvider.h"
#include "src/currency/WalletUI.h"

namespace Modules::Currency {

void RegisterCurrencyTypes(Engine::Scene::ConfigAssetTypes& types) {
    types.Register<CurrencyInstaller>("CurrencyInstaller");
    types.Register<CurrencyProvider>("CurrencyProvider");
}

// Delegates the asset types to the other overload, which keeps their names in one place.
void RegisterCurrencyTypes(Engine::Scene::TypeRegistry& components, Engine::Scene::ConfigAssetTypes& types) {
    components.Register<WalletUI>("WalletUI");
    RegisterCurrencyTypes(types);
}

} // namespace Modules::Currency
