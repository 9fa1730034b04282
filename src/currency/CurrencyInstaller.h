#pragma once

#include <cstdint>

#include <vector>

#include "engine/prefs/IPrefs.h"
#include "engine/scene/ConfigRules.h"
#include "engine/scene/Reflection.h"
#include "src/container/Installers.h"

namespace Modules::Currency {

// Binds a WalletsFacade of `_totalWallets` wallets (no world yet: the currency provider binds the
// play scene's world) under the type WalletsFacade. Listed on the application container.
//
// The store: the one given at construction, else FindPrefs(container). With none, Install raises
// InjectorException ("Engine::Prefs::IPrefs is not at container"): wallets that cannot persist would
// lose the player's balance.
class CurrencyInstaller : public Modules::Container::ASOInstaller, public Engine::Scene::IConfigRules {
public:
    // The game's callers need Player, RoundReward and OfflineEarnings.
    static constexpr std::int32_t MinimumWallets = 3;
    // Each wallet is a stored key read at start; far more than the game has types for is a typo.
    static constexpr std::int32_t MaximumWallets = 64;

    std::int32_t _totalWallets = 3;

    CurrencyInstaller() = default;
    explicit CurrencyInstaller(Engine::Prefs::IPrefs& prefs) : _prefs(&prefs) {}

    // A _totalWallets outside [MinimumWallets, MaximumWallets] logs the broken rule and installs
    // MinimumWallets.
    void Install(Modules::Container::IContainer& container) override;
    // _totalWallets within [MinimumWallets, MaximumWallets].
    void CheckRules(std::vector<Engine::Scene::ConfigRuleProblem>& out) const override;

    static void Describe(Engine::Scene::TypeDesc<CurrencyInstaller>& d) {
        d.Field("_totalWallets", &CurrencyInstaller::_totalWallets);
    }

private:
    Engine::Prefs::IPrefs* _prefs = nullptr;
};

} // namespace Modules::Currency
