#pragma once

#include <memory>

#include "engine/ecs/EcsSystems.h"
#include "engine/ecs/World.h"
#include "engine/prefs/IPrefs.h"
#include "engine/scene/ConfigAsset.h"
#include "src/root_ecs/ISystemsProvider.h"

namespace Modules::Currency {

// The currency group ("currency": the wallet display) and the wallets for every system of the loop.
//
// GetSystems:
//   1. a group "currency" on `world` holding a WalletUISystem;
//   2. the application container's WalletsFacade (AppContainer::Instance(), safe lookup) gets
//      `world` bound and is injected into `mainSystems` under WalletsFacade;
//   3. without an application container or a facade in it, a facade of three wallets bound to
//      `world` (the player's loaded from the store) is injected instead; it lives with the group;
//   4. CurrencyChangedSignal becomes one-frame on `endFrame`.
// When the group is destroyed (before its world is), the world is taken from the wallets again, so
// that a facade outliving the play scene never announces changes into a world that is gone.
//
// The fallback facade's store: the one given at construction, else FindPrefs of the application
// container (when there is one), else the store of the runtime that loaded this asset, else an
// in-memory store, with an error: balances then do not persist.
class CurrencyProvider : public Engine::Scene::ConfigAsset, public Modules::RootEcs::ISystemsProvider {
public:
    static constexpr int FallbackWallets = 3;

    CurrencyProvider() = default;
    explicit CurrencyProvider(Engine::Prefs::IPrefs& prefs) : _prefs(&prefs) {}

    std::unique_ptr<Engine::Ecs::EcsSystems> GetSystems(Engine::Ecs::World& world, Engine::Ecs::EcsSystems& endFrame,
                                                        Engine::Ecs::EcsSystems& mainSystems) override;

private:
    Engine::Prefs::IPrefs* _prefs = nullptr;
};

} // namespace Modules::Currency
