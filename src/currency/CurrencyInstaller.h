#pragma once

#include <cstdint>

#include "engine/prefs/IPrefs.h"
#include "engine/scene/Reflection.h"
#include "src/container/Installers.h"

namespace Modules::Currency {

// Binds a WalletsFacade of `_totalWallets` wallets (no world yet: the currency provider binds the
// play scene's world) under the type WalletsFacade. Listed on the application container.
//
// The store: the one given at construction, else FindPrefs(container). With none, Install raises
// InjectorException ("Engine::Prefs::IPrefs is not at container"): wallets that cannot persist would
// lose the player's balance.
class CurrencyInstaller : public Modules::Container::ASOInstaller {
public:
    // The game's callers need Player, RoundReward and OfflineEarnings.
    static constexpr std::int32_t MinimumWallets = 3;

    std::int32_t _totalWallets = 3;

    CurrencyInstaller() = default;
    explicit CurrencyInstaller(Engine::Prefs::IPrefs& prefs) : _prefs(&prefs) {}

    // A _totalWallets below MinimumWallets logs an error and installs MinimumWallets.
    void Install(Modules::Container::IContainer& container) override;

    static void Describe(Engine::Scene::TypeDesc<CurrencyInstaller>& d) {
        d.Field("_totalWallets", &CurrencyInstaller::_totalWallets);
    }

private:
    Engine::Prefs::IPrefs* _prefs = nullptr;
};

} // namespace Modules::Currency
