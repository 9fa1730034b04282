#include "src/currency/CurrencyProvider.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/ecs/Systems.h"
#include "engine/prefs/PlatformPrefs.h"
#include "engine/scene/Runtime.h"
#include "src/container/MonoContainer.h"
#include "src/currency/CurrencyChangedSignal.h"
#include "src/currency/CurrencyLog.h"
#include "src/currency/PrefsLookup.h"
#include "src/currency/WalletUISystem.h"
#include "src/currency/WalletsFacade.h"

namespace Modules::Currency {

namespace {

// Keeps the fallback facade (and its store, if the provider made one) alive as long as the group,
// and takes the group's world from the wallets when the group is destroyed. Also when it is only
// freed: a group whose start-up failed is never destroyed, yet its world goes right after it.
class WalletsWorldBindingSystem final : public Engine::Ecs::IEcsDestroySystem {
public:
    WalletsWorldBindingSystem(Engine::Ecs::World& world, WalletsFacade& facade,
                              std::unique_ptr<Engine::Prefs::IPrefs> ownedPrefs,
                              std::shared_ptr<WalletsFacade> ownedFacade)
        : _world(&world), _facade(&facade), _ownedPrefs(std::move(ownedPrefs)),
          _ownedFacade(std::move(ownedFacade)) {}

    ~WalletsWorldBindingSystem() override { _facade->UnbindWorld(*_world); }
    WalletsWorldBindingSystem(const WalletsWorldBindingSystem&) = delete;
    WalletsWorldBindingSystem& operator=(const WalletsWorldBindingSystem&) = delete;

    void Destroy() override { _facade->UnbindWorld(*_world); }
    std::string SystemName() const override { return "WalletsWorldBindingSystem"; }

private:
    Engine::Ecs::World* _world;
    WalletsFacade* _facade;
    // Declared before the facade, so destroyed after it: the facade's wallets write to the store.
    std::unique_ptr<Engine::Prefs::IPrefs> _ownedPrefs;
    // The fallback facade, or a share of the container's: the systems' facade lives as long as
    // the group even if the application container is destroyed first.
    std::shared_ptr<WalletsFacade> _ownedFacade;
};

} // namespace

std::unique_ptr<Engine::Ecs::EcsSystems> CurrencyProvider::GetSystems(Engine::Ecs::World& world,
                                                                      Engine::Ecs::EcsSystems& endFrame,
                                                                      Engine::Ecs::EcsSystems& mainSystems) {
    auto group = std::make_unique<Engine::Ecs::EcsSystems>(world, "currency");
    group->Add<WalletUISystem>();

    Modules::Container::AppContainer* app = Modules::Container::AppContainer::Instance();
    WalletsFacade* facade = nullptr;
    std::unique_ptr<Engine::Prefs::IPrefs> ownedPrefs;
    std::shared_ptr<WalletsFacade> ownedFacade;
    if (app != nullptr && app->SafeGetComponent(facade)) {
        ownedFacade = app->SafeGetShared<WalletsFacade>();
        facade->BindWorld(&world);
    } else {
        Engine::Prefs::IPrefs* prefs = _prefs;
        if (prefs == nullptr && app != nullptr) prefs = FindPrefs(*app);
        // No container: the runtime that loaded this asset still has the real store.
        if (prefs == nullptr && LoadedBy() != nullptr)
            prefs = LoadedBy()->Services().Get<Engine::Prefs::IPrefs>();
        if (prefs == nullptr) {
            Engine::Core::Log::Error(std::string(LogTag) +
                                     "CurrencyProvider: no application container with a WalletsFacade and no "
                                     "preference store; wallet balances are kept in memory only");
            ownedPrefs = std::make_unique<Engine::Prefs::PlatformPrefs>(std::filesystem::path());
            prefs = ownedPrefs.get();
        }
        ownedFacade = std::make_shared<WalletsFacade>(*prefs, FallbackWallets, &world);
        facade = ownedFacade.get();
    }
    mainSystems.Inject(facade);
    endFrame.OneFrame<CurrencyChangedSignal>();

    group->Add<WalletsWorldBindingSystem>(world, *facade, std::move(ownedPrefs), std::move(ownedFacade));
    return group;
}

} // namespace Modules::Currency
