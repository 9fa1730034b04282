/*
 * Turns a configured wallet count into a facade bound in the container. Install settles the store
 * first and throws when there is none, so nothing is bound in that case. A count that breaks
 * CheckRules is milder: it is logged and replaced by the minimum.
 */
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
    // The correction goes into this local copy; the configured field keeps its value.
    std::int32_t total = _totalWallets;
    std::vector<Engine::Scene::ConfigRuleProblem> problems;
    CheckRules(problems);
    // substr(1) drops the slash of "/_totalWallets". A count of 100 logs "_totalWallets is 100,
    // expected 3 to 64", then the callers' note and "; installing 3".
    for (const auto& problem : problems) {
        Engine::Core::Log::Error(std::string(LogTag) + "CurrencyInstaller" +
                                 (AssetPath().empty() ? std::string() : " (" + AssetPath() + ")") + ": " +
                                 problem.Pointer.substr(1) + " " + problem.Message + "; installing " +
                                 std::to_string(MinimumWallets));
        total = MinimumWallets;
    }
    // Building the facade already reads the store.
    container.Bind(std::make_shared<WalletsFacade>(*prefs, total));
}

void CurrencyInstaller::CheckRules(std::vector<Engine::Scene::ConfigRuleProblem>& out) const {
    // Both limits are allowed: 3 and 64 pass, 2 and 65 are reported.
    if (_totalWallets < MinimumWallets || _totalWallets > MaximumWallets)
        out.push_back({"/_totalWallets", "is " + std::to_string(_totalWallets) + ", expected " +
                                             std::to_string(MinimumWallets) + " to " +
                                             std::to_string(MaximumWallets) +
                                             " (Player, RoundReward, OfflineEarnings at least)"});
}

} // namespace Modules::Currency
