/*
 * Checks how CurrencyInstaller obtains a preference store, builds a WalletsFacade on it and binds
 * that facade in the container it was given. The store may come from the constructor, from a
 * binding up the container chain or from the runtime's services, and each route has its test. Seed
 * puts known balances in the store first, and ExpectStartFacade then checks the fresh facade.
 * PrefsFolder is declared first in the tests that use it, so the store is destroyed after the
 * containers and facades built on it.
 */
#include <gtest/gtest.h>

#include <climits>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "src/container/Container.h"
#include "src/container/MonoContainer.h"
#include "src/currency/CurrencyInstaller.h"
#include "src/currency/CurrencyProvider.h"
#include "src/currency/CurrencyTypes.h"
#include "src/currency/WalletsFacade.h"
#include "tests/src/currency/CurrencyTesting.h"

using namespace Modules::Currency;
using Modules::Container::Container;
using Modules::Container::InjectorException;
using Modules::Currency::Testing::PrefsFolder;

namespace {

// Only 321 should reappear, as the player's balance. The 9 and 4 are there to show that saved
// values do not leak into the reward and offline wallets, which start at 0.
void Seed(Engine::Prefs::IPrefs& prefs) {
    prefs.SetInt("c_wallet_0", 321);
    prefs.SetInt("c_wallet_1", 9);
    prefs.SetInt("c_wallet_2", 4);
}

void ExpectStartFacade(WalletsFacade& facade, int wallets) {
    EXPECT_EQ(facade.Count(), wallets);
    EXPECT_EQ(facade.Player().Amount(), 321);
    EXPECT_EQ(facade.RoundReward().Amount(), 0);
    EXPECT_EQ(facade.OfflineEarnings().Amount(), 0);
    // Installing attaches no ECS world; a wallet has one only after something else sets it.
    for (const Wallet& wallet : facade.Wallets()) EXPECT_EQ(wallet.GetWorld(), nullptr);
}

} // namespace

TEST(CurrencyInstaller, BindsAStartFacadeUsingTheStoreOfTheContainerChain) {
    PrefsFolder folder;
    Seed(folder.Prefs());
    Container app;
    // Bound under the interface type, because lookups go by type and the installer asks for
    // IPrefs, not PlatformPrefs.
    app.Bind<Engine::Prefs::IPrefs>(folder.Prefs());
    Container scene(&app);

    CurrencyInstaller installer;
    installer.Install(scene);
    WalletsFacade* facade = nullptr;
    ASSERT_TRUE(scene.SafeGetComponent(facade));
    ExpectStartFacade(*facade, 3);
    EXPECT_FALSE(app.SafeGetComponent(facade)); // bound where it was installed, not above
}

TEST(CurrencyInstaller, UsesTheGivenStoreAndWalletCount) {
    PrefsFolder folder;
    Seed(folder.Prefs());
    Container container;
    // The container has neither bindings nor a parent, so the store can come only from this
    // constructor argument.
    CurrencyInstaller installer(folder.Prefs());
    installer._totalWallets = 5;
    installer.Install(container);
    ExpectStartFacade(container.Component<WalletsFacade>(), 5);
}

// The application container lives on a scene object; the store may be an engine service of its
// runtime rather than a binding.
TEST(CurrencyInstaller, FindsTheStoreAmongTheRuntimeServicesOfASceneContainer) {
    PrefsFolder folder;
    Seed(folder.Prefs());
    Engine::Scene::Runtime runtime;
    // Registered as a service and not bound, so a search of the bindings alone would miss it.
    runtime.Services().Set<Engine::Prefs::IPrefs>(&folder.Prefs());
    auto& app = runtime.CreateObject("App").AddComponent<Modules::Container::MonoContainer>();

    CurrencyInstaller installer;
    installer.Install(app);
    ExpectStartFacade(app.Component<WalletsFacade>(), 3);
    // The services were given a plain pointer to a store that folder owns, so it is taken out
    // before folder goes.
    runtime.Services().Set<Engine::Prefs::IPrefs>(nullptr);
}

TEST(CurrencyInstaller, WithoutAStoreRaisesTheContainerErrorAndBindsNothing) {
    Container container;
    CurrencyInstaller installer;
    try {
        installer.Install(container);
        FAIL() << "expected InjectorException";
    } catch (const InjectorException& error) {
        // The whole text is compared, so rewording the container's exception breaks this test.
        EXPECT_STREQ(error.what(), "Engine::Prefs::IPrefs is not at container");
    }
    // The store is looked up before anything is bound, so a failure leaves the container empty.
    EXPECT_EQ(container.BindingCount(), 0u);
}

// A count outside 3..64 breaks the installer's own rule: the checker reports it, and the game logs
// the same words and installs three wallets (never billions).
TEST(CurrencyInstaller, ACountOutsideItsBoundsIsReportedLoggedAndReplacedByThree) {
    PrefsFolder folder;
    Seed(folder.Prefs());
    // 2 and 65 sit just outside the limits; INT_MIN and INT_MAX cover the extremes.
    for (int total : {2, 0, -4, INT_MIN, 65, INT_MAX}) {
        SCOPED_TRACE(total);
        Container container;
        CurrencyInstaller installer(folder.Prefs());
        installer._totalWallets = total;
        std::vector<Engine::Scene::ConfigRuleProblem> rules;
        installer.CheckRules(rules);
        const std::string message = "is " + std::to_string(total) + ", expected 3 to 64";
        ASSERT_EQ(rules.size(), 1u);
        EXPECT_EQ(rules[0].Pointer, "/_totalWallets");
        // rfind with position 0 tests for a prefix: for 65 the message must start with "is 65,
        // expected 3 to 64", and more text may follow.
        EXPECT_EQ(rules[0].Message.rfind(message, 0), 0u) << rules[0].Message;
        // Opened after CheckRules, so what it captures comes from Install.
        Engine::Core::ScopedLogCapture log;
        installer.Install(container);
        EXPECT_TRUE(
            log.Contains(Engine::Core::LogLevel::Error,
                         "<color=orange>Currency:</color> CurrencyInstaller: _totalWallets " + message));
        ExpectStartFacade(container.Component<WalletsFacade>(), 3);
    }
    // Both limits are themselves allowed: no problem is reported and the count is used unchanged.
    for (int total : {3, 64}) {
        SCOPED_TRACE(total);
        CurrencyInstaller installer(folder.Prefs());
        installer._totalWallets = total;
        std::vector<Engine::Scene::ConfigRuleProblem> rules;
        installer.CheckRules(rules);
        EXPECT_TRUE(rules.empty());
        Container container;
        installer.Install(container);
        EXPECT_EQ(container.Component<WalletsFacade>().Count(), total);
    }
}

// Documents name the installer and the provider: a CurrencyInstaller document sets the wallet
// count, and both load where the container and the ECS root look for them.
TEST(CurrencyTypes, InstallerAndProviderLoadFromDocuments) {
    PrefsFolder folder;
    Seed(folder.Prefs());
    // mkdtemp overwrites the six X characters in place, so the string must be writable and
    // afterwards holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-currency-assets-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path assets = pattern;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // store loads it.
    std::ofstream(assets / "wallets.json") << R"({"type": "CurrencyInstaller", "_totalWallets": 4})";
    std::ofstream(assets / "currency_provider.json") << R"({"type": "CurrencyProvider"})";
    {
        // The inner scope ends the runtime and the document store before their folder is deleted.
        Engine::Scene::Runtime runtime;
        Engine::Scene::DocumentStore store(runtime, assets);
        // Must precede Load, which needs the registered names to turn a document's "type" into an
        // object.
        RegisterCurrencyTypes(store.ConfigTypes());

        auto installer = store.Load<Modules::Container::ASOInstaller>("wallets.json");
        ASSERT_TRUE(installer) << (installer.Problems().empty() ? "" : installer.Problems().front().ToString());
        // Loaded through the base interface, so the cast is what proves which class the document
        // created.
        ASSERT_NE(dynamic_cast<CurrencyInstaller*>(installer.Value().Instance()), nullptr);
        Container container;
        container.Bind<Engine::Prefs::IPrefs>(folder.Prefs());
        installer.Value().Instance()->Install(container);
        // Four differs from the default of three, so it can only have come from the document.
        ExpectStartFacade(container.Component<WalletsFacade>(), 4);

        auto provider = store.Load<Modules::RootEcs::ISystemsProvider>("currency_provider.json");
        ASSERT_TRUE(provider);
        EXPECT_NE(dynamic_cast<CurrencyProvider*>(provider.Value().Instance()), nullptr);
    }
    std::filesystem::remove_all(assets);
}
