#include "src/currency/CurrencyTypes.h"

#include "src/currency/CurrencyInstaller.h"
#include "src/currency/CurrencyProvider.h"

namespace Modules::Currency {

void RegisterCurrencyTypes(Engine::Scene::ConfigAssetTypes& types) {
    types.Register<CurrencyInstaller>("CurrencyInstaller");
    types.Register<CurrencyProvider>("CurrencyProvider");
}

} // namespace Modules::Currency
