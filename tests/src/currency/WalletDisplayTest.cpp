#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ecs/Ecs.h"
#include "engine/scene/DocumentStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "src/container/MonoContainer.h"
#include "src/currency/CurrencyChangedSignal.h"
#include "src/currency/CurrencyInstaller.h"
#include "src/currency/CurrencyProvider.h"
#include "src/currency/CurrencyTypes.h"
#include "src/currency/UIUpdate.h"
#include "src/currency/WalletUISystem.h"
#include "src/currency/WalletsFacade.h"
#include "tests/src/currency/CurrencyTesting.h"

using namespace Modules::Currency;
using Engine::Ecs::EcsSystems;
using Engine::Ecs::World;
using Modules::Currency::Testing::PrefsFolder;
using Modules::Currency::Testing::TextLabel;

namespace {

// Stands where the screen switching system stands: a handled screen request instantiates the
// screen (its WalletUI elements make their view entities) and leaves one UIUpdate pulse.
class ScreenRequestSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    explicit ScreenRequestSystem(std::vector<TextLabel*>& requests) : _requests(&requests) {}
    void Declare(Engine::Ecs::EcsInjector& in) override { in.World(_world); }
    void Run() override {
        for (TextLabel* label : *_requests) {
            AddWalletUIView(*_world, *label);
            _world->NewEntity().Get<UIUpdate>();
        }
        _requests->clear();
    }

private:
    std::vector<TextLabel*>* _requests;
    World* _world = nullptr;
};

// A gameplay system of another provider's group: it reaches the wallets only through the main
// group's injection.
class PayoutSystem final : public Engine::Ecs::IEcsRunSystem {
public:
    explicit PayoutSystem(std::vector<int>& payouts) : _payouts(&payouts) {}
    void Declare(Engine::Ecs::EcsInjector& in) override { in.Shared(_wallets); }
    void Run() override {
        for (int amount : *_payouts) _wallets->Player().SetAmount(_wallets->Player().Amount() + amount);
        _payouts->clear();
    }
    WalletsFacade* Wallets() const { return _wallets; }

private:
    std::vector<int>* _payouts;
    WalletsFacade* _wallets = nullptr;
};

// The per-frame loop as the ECS root builds it: one group per provider in list order, then
// "EndFrame" with the one-frame removals the providers registered.
class Loop {
public:
    enum class Group { Screens, Currency, Game };

    Loop(std::vector<Group> order, CurrencyProvider& provider)
        : _world(std::make_unique<World>()), _main(std::make_unique<EcsSystems>(*_world)) {
        auto endFrame = std::make_unique<EcsSystems>(*_world, "EndFrame");
        for (Group group : order) {
            if (group == Group::Screens) {
                auto screens = std::make_unique<EcsSystems>(*_world, "UICore");
                screens->Add<ScreenRequestSystem>(ScreenRequests);
                endFrame->OneFrame<UIUpdate>();
                _main->Add(std::move(screens));
            } else if (group == Group::Currency) {
                auto currency = provider.GetSystems(*_world, *endFrame, *_main);
                CurrencyGroup = currency.get();
                _main->Add(std::move(currency));
            } else {
                auto game = std::make_unique<EcsSystems>(*_world, "QuorvelGame");
                Payout = &game->Add<PayoutSystem>(Payouts);
                _main->Add(std::move(game));
            }
        }
        EndFrame = endFrame.get();
        _main->Add(std::move(endFrame));
        _main->Init();
    }
    ~Loop() { Stop(); }

    World& GetWorld() { return *_world; }
    void Frame() { _main->Run(); }
    // Tear-down as the root does it: groups first, then the world, which is freed.
    void Stop() {
        if (!_main) return;
        _main->Destroy();
        _main.reset();
        _world->Destroy();
        _world.reset();
    }
    WalletsFacade& Wallets() { return *Payout->Wallets(); }

    std::vector<TextLabel*> ScreenRequests;
    std::vector<int> Payouts;
    PayoutSystem* Payout = nullptr;
    EcsSystems* CurrencyGroup = nullptr;
    EcsSystems* EndFrame = nullptr;

private:
    std::unique_ptr<World> _world;
    std::unique_ptr<EcsSystems> _main;
};

using G = Loop::Group;

class WalletDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        // These tests are about the fallback facade; the provider must not find a container.
        ASSERT_EQ(Modules::Container::AppContainer::Instance(), nullptr);
        _folder.Prefs().SetInt("c_wallet_0", 1234567);
        _folder.Prefs().SetInt("c_wallet_1", 55);
    }
    CurrencyProvider& Provider() { return _provider; }
    PrefsFolder& Folder() { return _folder; }

private:
    PrefsFolder _folder;
    CurrencyProvider _provider{_folder.Prefs()};
};

} // namespace

TEST_F(WalletDisplay, ProviderBuildsTheCurrencyGroupAndClearsSignalsAtTheEndOfTheFrame) {
    Loop loop({G::Currency, G::Game}, Provider());
    ASSERT_EQ(loop.CurrencyGroup->Name(), "currency");
    ASSERT_FALSE(loop.CurrencyGroup->Members().empty());
    EXPECT_NE(dynamic_cast<WalletUISystem*>(loop.CurrencyGroup->Members()[0].get()), nullptr);
    ASSERT_EQ(loop.EndFrame->Members().size(), 1u);
    EXPECT_EQ(loop.EndFrame->Members()[0]->SystemName(), "OneFrame<Modules::Currency::CurrencyChangedSignal>");

    auto& signals = loop.GetWorld().GetFilter<Engine::Ecs::Inc<CurrencyChangedSignal>>();
    loop.Wallets().Player().SetAmount(3); // between frames, as a UI event would
    EXPECT_EQ(signals.Count(), 1);
    loop.Frame();
    EXPECT_EQ(signals.Count(), 0);
}

// Without an application container the balances come from the provider's own facade: three wallets
// on the world, the player's loaded from the store (the reward not), reaching every group.
TEST_F(WalletDisplay, WithoutAnApplicationContainerTheProvidersFacadeShowsTheSavedBalance) {
    TextLabel player(WalletType::Player);
    TextLabel reward(WalletType::RoundReward);
    Loop loop({G::Screens, G::Currency, G::Game}, Provider());
    WalletsFacade& wallets = loop.Wallets();
    EXPECT_EQ(wallets.Count(), 3);
    for (const Wallet& wallet : wallets.Wallets()) EXPECT_EQ(wallet.GetWorld(), &loop.GetWorld());

    loop.ScreenRequests = {&player, &reward};
    loop.Frame();
    EXPECT_EQ(player.Text, "1234567"); // seven digits, no separators
    EXPECT_EQ(reward.Text, "0");

    loop.Payouts = {-1234600};
    loop.Frame();
    loop.Frame();
    EXPECT_EQ(Folder().OpenSecond()->GetInt("c_wallet_0"), -33);
    // The game group runs after the display: its change shows with the next pulse or change.
    EXPECT_EQ(player.Text, "1234567");
    loop.GetWorld().NewEntity().Get<UIUpdate>();
    loop.Frame();
    EXPECT_EQ(player.Text, "-33");
}

// A screen instantiated by a request shows the balance in the request's own frame when the screens
// group runs before the currency group; after it, not until the next change or pulse.
TEST_F(WalletDisplay, ANewScreenShowsBalancesInItsFrameWhenScreensRunFirst) {
    for (bool screensFirst : {true, false}) {
        SCOPED_TRACE(screensFirst ? "screens, currency" : "currency, screens");
        TextLabel label(WalletType::Player);
        Loop loop(screensFirst ? std::vector<G>{G::Screens, G::Currency, G::Game}
                               : std::vector<G>{G::Currency, G::Screens, G::Game},
                  Provider());
        loop.ScreenRequests = {&label};
        loop.Frame();
        EXPECT_EQ(label.Text, screensFirst ? "1234567" : "");
        loop.Frame(); // the pulse is gone: nothing is rewritten
        EXPECT_EQ(label.Writes, screensFirst ? 1 : 0);

        loop.Wallets().Player().SetAmount(8); // a UI event between frames
        loop.Frame();
        EXPECT_EQ(label.Text, "8");
    }
}

TEST_F(WalletDisplay, AChangeShowsInItsFrameOnlyWhenMadeBeforeTheCurrencyGroup) {
    for (bool gameFirst : {true, false}) {
        SCOPED_TRACE(gameFirst ? "game, currency" : "currency, game");
        TextLabel label(WalletType::Player);
        Loop loop(gameFirst ? std::vector<G>{G::Game, G::Currency} : std::vector<G>{G::Currency, G::Game},
                  Provider());
        AddWalletUIView(loop.GetWorld(), label);
        loop.Frame();
        EXPECT_EQ(label.Writes, 0); // no change, no pulse

        loop.Payouts = {10};
        loop.Frame();
        EXPECT_EQ(label.Text, gameFirst ? "1234577" : "");
        loop.Frame();
        EXPECT_EQ(label.Text, gameFirst ? "1234577" : "");
    }
}

// Every display is rewritten, once per frame however many changes and pulses it holds; two
// elements naming one wallet agree; an element naming a missing wallet is skipped and reported once.
TEST_F(WalletDisplay, RewritesEveryDisplayOncePerFrame) {
    TextLabel first(WalletType::Player);
    TextLabel second(WalletType::Player);
    TextLabel offline(WalletType::OfflineEarnings);
    TextLabel missing(static_cast<WalletType>(7));
    Loop loop({G::Screens, G::Game, G::Currency}, Provider());
    World& world = loop.GetWorld();
    world.NewEntity().Get<WalletUIView>(); // no element: skipped
    for (TextLabel* label : {&first, &second, &offline, &missing}) AddWalletUIView(world, *label);

    Engine::Core::ScopedLogCapture log;
    loop.Payouts = {1, 2, 3};
    world.NewEntity().Get<UIUpdate>();
    loop.Frame();
    EXPECT_EQ(first.Text, "1234573");
    EXPECT_EQ(second.Text, first.Text);
    EXPECT_EQ(offline.Text, "0");
    for (TextLabel* label : {&first, &second, &offline}) EXPECT_EQ(label->Writes, 1);
    EXPECT_EQ(missing.Writes, 0);

    loop.Wallets().OfflineEarnings().SetAmount(INT_MIN);
    loop.Frame();
    EXPECT_EQ(offline.Text, "-2147483648");
    EXPECT_EQ(first.Writes, 2); // unchanged wallets are rewritten too
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("<color=orange>Currency:</color> a WalletUI shows wallet 7, but there are only 3 wallets"));
}

TEST_F(WalletDisplay, WithoutAnyStoreTheFallbackWorksInMemoryAndSaysSo) {
    CurrencyProvider provider; // no store given, no container to find one in
    Engine::Core::ScopedLogCapture log;
    TextLabel label(WalletType::Player);
    Loop loop({G::Game, G::Currency}, provider);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "wallet balances are kept in memory only"));
    AddWalletUIView(loop.GetWorld(), label);
    loop.Payouts = {4};
    loop.Frame();
    EXPECT_EQ(label.Text, "4");
}

namespace {

// The start scene's application container, with the wallets facade installed on it and the store
// as an engine service of the runtime.
class WithAppContainer : public ::testing::Test {
protected:
    void SetUp() override {
        _folder.Prefs().SetInt("c_wallet_0", 700);
        _folder.Prefs().SetInt("c_wallet_2", 30);
        _runtime.Services().Set<Engine::Prefs::IPrefs>(&_folder.Prefs());
        Engine::Scene::GameObject& object = _runtime.CreateObject("App");
        object.SetActive(false);
        _app = &object.AddComponent<Modules::Container::AppContainer>();
        object.SetActive(true);
        ASSERT_EQ(Modules::Container::AppContainer::Instance(), _app);
    }
    void TearDown() override { _runtime.Services().Set<Engine::Prefs::IPrefs>(nullptr); }

    PrefsFolder _folder;
    Engine::Scene::Runtime _runtime;
    Modules::Container::AppContainer* _app = nullptr;
};

} // namespace

// The container's facade gets the play scene's world and reaches every group; when the loop is
// torn down the world is taken back, so the facade, which lives on, never touches a freed world;
// the next start-up binds the new one.
TEST_F(WithAppContainer, ProviderBindsTheContainersFacadeForTheLifeOfTheLoop) {
    CurrencyInstaller installer;
    installer.Install(*_app);
    WalletsFacade& facade = _app->Component<WalletsFacade>();
    CurrencyProvider provider;
    TextLabel label(WalletType::Player);
    {
        Loop loop({G::Screens, G::Currency, G::Game}, provider);
        EXPECT_EQ(&loop.Wallets(), &facade);
        for (const Wallet& wallet : facade.Wallets()) EXPECT_EQ(wallet.GetWorld(), &loop.GetWorld());
        loop.ScreenRequests = {&label};
        loop.Frame();
        EXPECT_EQ(label.Text, "700");
        facade.ConsumeOfflineEarnings(); // offline earnings start at 0 on a new facade
        loop.Frame();
        EXPECT_EQ(label.Text, "700");
        loop.Stop();
        for (const Wallet& wallet : facade.Wallets()) EXPECT_EQ(wallet.GetWorld(), nullptr);
    }
    facade.Player().SetAmount(701); // after the play scene: saved, announced nowhere
    EXPECT_EQ(_folder.OpenSecond()->GetInt("c_wallet_0"), 701);

    TextLabel again(WalletType::Player);
    Loop second({G::Screens, G::Currency}, provider);
    for (const Wallet& wallet : facade.Wallets()) EXPECT_EQ(wallet.GetWorld(), &second.GetWorld());
    second.ScreenRequests = {&again};
    second.Frame();
    EXPECT_EQ(again.Text, "701");
}

// A container without the facade: the provider falls back to its own, on the container's store.
TEST_F(WithAppContainer, ProviderFallsBackWhenTheContainerHasNoFacade) {
    CurrencyProvider provider;
    Engine::Core::ScopedLogCapture log;
    TextLabel label(WalletType::Player);
    Loop loop({G::Screens, G::Currency, G::Game}, provider);
    WalletsFacade* inContainer = nullptr;
    EXPECT_FALSE(_app->SafeGetComponent(inContainer));
    EXPECT_EQ(loop.Wallets().Count(), 3);
    loop.ScreenRequests = {&label};
    loop.Frame();
    EXPECT_EQ(label.Text, "700");
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 0u);
}

namespace {
struct NeverInjected {};
class NeedsWhatNobodyGives final : public Engine::Ecs::IEcsRunSystem {
public:
    void Declare(Engine::Ecs::EcsInjector& in) override { in.Shared(_missing); }
    void Run() override {}

private:
    NeverInjected* _missing = nullptr;
};
} // namespace

// A broken composition stops the start-up before any hook runs, so the groups are never destroyed,
// only freed, and the world goes right after: the container's facade must not keep it.
TEST_F(WithAppContainer, AFailedStartUpStillTakesTheWorldBack) {
    CurrencyInstaller installer;
    installer.Install(*_app);
    WalletsFacade& facade = _app->Component<WalletsFacade>();
    CurrencyProvider provider;
    auto world = std::make_unique<World>();
    auto main = std::make_unique<EcsSystems>(*world);
    auto endFrame = std::make_unique<EcsSystems>(*world, "EndFrame");
    main->Add(provider.GetSystems(*world, *endFrame, *main));
    main->Add<NeedsWhatNobodyGives>();
    main->Add(std::move(endFrame));
    EXPECT_THROW(main->Init(), Engine::Ecs::EcsInjectionError);
    EXPECT_EQ(facade.Player().GetWorld(), world.get());

    main->Destroy(); // nothing to destroy before a successful injection
    main.reset();
    for (const Wallet& wallet : facade.Wallets()) EXPECT_EQ(wallet.GetWorld(), nullptr);
    world.reset();
    facade.Player().SetAmount(1);
    EXPECT_EQ(_folder.OpenSecond()->GetInt("c_wallet_0"), 1);
}

// The shipped provider asset, loaded by a runtime that has the real store but no application
// container: the fallback facade shows the saved balance and a change reaches the store.
TEST_F(WalletDisplay, AProviderLoadedAsAnAssetUsesItsRuntimesStore) {
    Engine::Scene::Runtime runtime;
    runtime.Services().Set<Engine::Prefs::IPrefs>(&Folder().Prefs());
    Engine::Scene::DocumentStore store(runtime, QUORVEL_SOURCE_DIR "/assets");
    RegisterCurrencyTypes(store.ConfigTypes());
    auto provider = store.Load<Modules::RootEcs::ISystemsProvider>("configs/currency_provider.json");
    ASSERT_TRUE(provider);
    auto* currency = dynamic_cast<CurrencyProvider*>(provider.Value().Instance());
    ASSERT_NE(currency, nullptr);
    {
        Engine::Core::ScopedLogCapture log;
        Loop loop({G::Currency, G::Game}, *currency);
        EXPECT_FALSE(log.Contains("kept in memory only"));
        EXPECT_EQ(loop.Wallets().Player().Amount(), 1234567);
        loop.Payouts = {3};
        loop.Frame();
    }
    EXPECT_EQ(Folder().OpenSecond()->GetInt("c_wallet_0"), 1234570);
    runtime.Services().Set<Engine::Prefs::IPrefs>(nullptr);
}
