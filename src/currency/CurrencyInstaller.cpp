#include "src/currency/CurrencyInstaller.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "src/currency/CurrencyLog.h"
#include "src/currency/PrefsLookup.h"
#include "src/currency/WalletsFacade.h"

namespace Modules::Currency {

void CurrencyInstaller::Install(Modules::Container::IContainer& container) {
    Engine::Prefs::IPrefs* prefs = _prefs != nullptr ? _prefs : FindPrefs(container);
    if (prefs == nullptr)
        throw Modules::Container::InjectorException(Engine::Core::TypeName<Engine::Prefs::IPrefs>() +
                                                    " is not at container");
    std::int32_t total = _totalWallets;
    if (total < MinimumWallets) {
        Engine::Core::Log::Error(std::string(LogTag) + "CurrencyInstaller" +
                                 (AssetPath().empty() ? std::string() : " (" + AssetPath() + ")") +
                                 ": _totalWallets is " + std::to_string(total) + ", expected at least " +
                                 std::to_string(MinimumWallets) +
                                 " (Player, RoundReward, OfflineEarnings); installing " +
                                 std::to_string(MinimumWallets));
        total = MinimumWallets;
    }
    container.Bind(std::make_shared<WalletsFacade>(*prefs, total));
}

} // namespace Modules::Currency
