/*
 * Drives WalletsFacade and its wallets against real stored preferences, with a separate
 * PrefsFolder for each test or table case. Balances are set through the facade, then read back in
 * three ways: from the wallet, from the store after a restart or through a second opening, and as
 * CurrencyChangedSignal entities in a world. The world is optional and can be bound or unbound
 * later; saving works without it. The last tests cover sums beyond the int range and ids with no
 * wallet.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ecs/World.h"
#include "src/currency/CurrencyChangedSignal.h"
#include "src/currency/WalletsFacade.h"
#include "tests/src/currency/CurrencyTesting.h"

using namespace Modules::Currency;
using Modules::Currency::Testing::PrefsFolder;

namespace {

// Counts the signals raised since the world was made: no test here runs a frame or removes one, so
// the number only grows.
int Signals(Engine::Ecs::World& world) { return world.GetPool<CurrencyChangedSignal>().Count(); }

} // namespace

TEST(Wallets, KeysAreThePrefixAndTheDecimalId) {
    PrefsFolder folder;
    WalletsFacade facade(folder.Prefs(), 12);
    EXPECT_EQ(facade.Get(WalletType::Player).SaveKey(), "c_wallet_0");
    EXPECT_EQ(facade.Get(WalletType::OfflineEarnings).SaveKey(), "c_wallet_2");
    // Id 11 is the last of the 12 wallets and has two digits, so the key must hold the whole
    // number, without padding.
    EXPECT_EQ(facade.Get(static_cast<WalletType>(11)).SaveKey(), "c_wallet_11");
    // A wallet's position in the list is its id.
    for (int id = 0; id < facade.Count(); ++id) EXPECT_EQ(facade.Wallets()[static_cast<std::size_t>(id)].ID(), id);
}

// Balances survive a restart of the store; the facade built at start reads the player's (and any
// wallet past the third) but starts the round reward and offline earnings at 0 until Load().
TEST(Wallets, BalancesSurviveARestartButRewardAndOfflineEarningsStartAtZero) {
    PrefsFolder folder;
    {
        // The inner scope destroys this facade before Restart(), so the second facade can't take
        // its balances from the first.
        WalletsFacade facade(folder.Prefs(), 4);
        facade.Player().SetAmount(1234567);
        facade.RoundReward().SetAmount(40);
        facade.OfflineEarnings().SetAmount(-7);
        facade.Get(static_cast<WalletType>(3)).SetAmount(99);
    }
    auto& prefs = folder.Restart();
    // Read straight from the store, before a second facade exists: this separates what was saved
    // from what a new facade chooses to read.
    EXPECT_EQ(prefs.GetInt("c_wallet_0"), 1234567);
    EXPECT_EQ(prefs.GetInt("c_wallet_1"), 40);
    EXPECT_EQ(prefs.GetInt("c_wallet_2"), -7);

    WalletsFacade facade(prefs, 4);
    EXPECT_EQ(facade.Player().Amount(), 1234567);
    EXPECT_EQ(facade.RoundReward().Amount(), 0);
    EXPECT_EQ(facade.OfflineEarnings().Amount(), 0);
    EXPECT_EQ(facade.Get(static_cast<WalletType>(3)).Amount(), 99);
    // Not loading them wrote nothing over the saved values.
    EXPECT_EQ(prefs.GetInt("c_wallet_1"), 40);

    // The explicit load brings back the two values that the constructor left at 0.
    facade.Load();
    EXPECT_EQ(facade.RoundReward().Amount(), 40);
    EXPECT_EQ(facade.OfflineEarnings().Amount(), -7);
}

TEST(Wallets, AFreshStoreReadsZeroAndLoadingWritesNothing) {
    PrefsFolder folder;
    WalletsFacade facade(folder.Prefs(), 3);
    facade.Load();
    for (const Wallet& wallet : facade.Wallets()) {
        EXPECT_EQ(wallet.Amount(), 0);
        // GetInt could not tell a missing key from a stored 0, so the key itself is checked.
        EXPECT_FALSE(folder.Prefs().HasKey(wallet.SaveKey()));
    }
}

// Every assignment is flushed at once: another store opened on the file sees it without any save
// at exit. Same value and negative values included.
TEST(Wallets, EveryAssignmentIsFlushedAtOnce) {
    PrefsFolder folder;
    WalletsFacade facade(folder.Prefs(), 3);
    for (int value : {5, 5, -300, 0, INT_MIN}) {
        facade.Player().SetAmount(value);
        // The fallback 12345 is none of the values in the list, so a key that was never written
        // can't pass for a saved one, not even for 0.
        EXPECT_EQ(folder.OpenSecond()->GetInt("c_wallet_0", 12345), value);
    }
    facade.AddRoundReward(8);
    EXPECT_EQ(folder.OpenSecond()->GetInt("c_wallet_1"), 8);
}

TEST(Wallets, WithAWorldEachAssignmentCreatesOneSignalEntityEvenForTheSameValue) {
    PrefsFolder folder;
    Engine::Ecs::World world;
    WalletsFacade facade(folder.Prefs(), 3, &world);
    facade.Player().SetAmount(0); // the value it already has
    EXPECT_EQ(Signals(world), 1);
    facade.Player().SetAmount(0);
    EXPECT_EQ(Signals(world), 2);
    EXPECT_EQ(world.AliveCount(), 2); // one entity per signal, nothing else on them
    // The value was 0 before and after, yet the key now exists: the write isn't skipped for an
    // unchanged balance either.
    EXPECT_TRUE(folder.Prefs().HasKey("c_wallet_0"));

    facade.Load(); // loading announces nothing
    facade.Save(); // nor does saving
    EXPECT_EQ(Signals(world), 2);
}

TEST(Wallets, WithoutAWorldChangesAreSavedButNotAnnounced) {
    PrefsFolder folder;
    Engine::Ecs::World world;
    WalletsFacade facade(folder.Prefs(), 3); // the installer's kind: no world yet
    facade.Player().SetAmount(10);
    // Consuming goes through two wallets even when there is nothing to move, and must stay just as
    // silent.
    facade.ConsumeOfflineEarnings();
    EXPECT_EQ(world.AliveCount(), 0);
    EXPECT_EQ(folder.OpenSecond()->GetInt("c_wallet_0"), 10);

    facade.BindWorld(&world);
    // The count is 1, not more: changes made before the binding are not announced afterwards.
    facade.Player().SetAmount(11);
    EXPECT_EQ(Signals(world), 1);

    facade.UnbindWorld(world);
    facade.Player().SetAmount(12);
    EXPECT_EQ(Signals(world), 1);
    EXPECT_EQ(facade.Player().GetWorld(), nullptr);
}

TEST(Wallets, UnbindingAnotherWorldLeavesTheBindingAlone) {
    PrefsFolder folder;
    Engine::Ecs::World world;
    Engine::Ecs::World other;
    WalletsFacade facade(folder.Prefs(), 3, &world);
    // UnbindWorld clears a binding only if it is to the world passed in, so letting go of one
    // world can't silence wallets that are bound to another.
    facade.UnbindWorld(other);
    for (const Wallet& wallet : facade.Wallets()) EXPECT_EQ(wallet.GetWorld(), &world);
}

// Each operation: the balances after it (player, reward, offline) and the signals it raised.
TEST(Wallets, TransfersBetweenWallets) {
    struct Case {
        const char* Name;
        std::function<void(WalletsFacade&)> Act;
        std::vector<int> Expected;
        int Signals;
    };
    // Paying the reward adds it to the player and leaves it in place, so 100 + 20 is one
    // assignment and one signal, and a second payment gives 140. Consuming or TransitAll also
    // empties the source, so 7 offline gives 107 and 0 with two signals.
    const std::vector<Case> cases = {
        {"reward added", [](WalletsFacade& f) { f.AddRoundReward(5); }, {100, 25, 7}, 1},
        {"negative reward added", [](WalletsFacade& f) { f.AddRoundReward(-30); }, {100, -10, 7}, 1},
        {"offline earnings consumed", [](WalletsFacade& f) { f.ConsumeOfflineEarnings(); }, {107, 20, 0}, 2},
        {"reward paid, kept", [](WalletsFacade& f) { f.TransitRewardToPlayer(); }, {120, 20, 7}, 1},
        {"reward paid twice", [](WalletsFacade& f) { f.TransitRewardToPlayer(); f.TransitRewardToPlayer(); },
         {140, 20, 7}, 2},
        {"reward paid, then cleared", [](WalletsFacade& f) { f.TransitRewardToPlayer(); f.ClearReward(); },
         {120, 0, 7}, 2},
        {"reward moved to offline", [](WalletsFacade& f) { f.RoundReward().TransitAll(f.OfflineEarnings()); },
         {100, 0, 27}, 2},
        // Onto itself: nothing moves, nothing is lost, nothing is announced.
        {"transit onto itself", [](WalletsFacade& f) { f.Player().TransitAll(f.Player()); }, {100, 20, 7}, 0},
        {"offline onto itself", [](WalletsFacade& f) { f.OfflineEarnings().TransitAll(f.OfflineEarnings()); },
         {100, 20, 7}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PrefsFolder folder;
        Engine::Ecs::World world;
        // Built without a world so that the three starting balances raise no signals; binding
        // comes after them, and the count then belongs to the operation alone.
        WalletsFacade facade(folder.Prefs(), 3);
        facade.Player().SetAmount(100);
        facade.RoundReward().SetAmount(20);
        facade.OfflineEarnings().SetAmount(7);
        facade.BindWorld(&world);

        c.Act(facade);
        const std::vector<int> balances = {facade.Player().Amount(), facade.RoundReward().Amount(),
                                           facade.OfflineEarnings().Amount()};
        EXPECT_EQ(balances, c.Expected);
        EXPECT_EQ(Signals(world), c.Signals);
        // The same balances must be in the file, so an operation that changed only the wallet in
        // memory would fail here.
        auto reopened = folder.OpenSecond();
        const std::vector<int> stored = {reopened->GetInt("c_wallet_0"), reopened->GetInt("c_wallet_1"),
                                         reopened->GetInt("c_wallet_2")};
        EXPECT_EQ(stored, c.Expected);
    }
}

// 32-bit sums stop at the limits instead of wrapping a fortune into a debt (or the reverse).
TEST(Wallets, SumsPastTheIntegerRangeStopAtItsLimits) {
    PrefsFolder folder;
    WalletsFacade facade(folder.Prefs(), 3);
    // INT_MAX - 1 plus 10 would pass the limit by 9; the player stops at INT_MAX.
    facade.Player().SetAmount(INT_MAX - 1);
    facade.RoundReward().SetAmount(10);
    facade.TransitRewardToPlayer();
    EXPECT_EQ(facade.Player().Amount(), INT_MAX);

    // The reward still holds 10, since paying it out keeps it, so this sum is too large as well.
    facade.AddRoundReward(INT_MAX);
    EXPECT_EQ(facade.RoundReward().Amount(), INT_MAX);

    facade.OfflineEarnings().SetAmount(5);
    // The player is already full, so the 5 adds nothing, but the offline wallet is emptied all the
    // same.
    facade.ConsumeOfflineEarnings();
    EXPECT_EQ(facade.Player().Amount(), INT_MAX);
    EXPECT_EQ(facade.OfflineEarnings().Amount(), 0);

    // INT_MIN + 3 - 4 is one below the smallest int. The limited value is also the one that gets
    // saved.
    facade.RoundReward().SetAmount(INT_MIN + 3);
    facade.AddRoundReward(-4);
    EXPECT_EQ(facade.RoundReward().Amount(), INT_MIN);
    EXPECT_EQ(folder.OpenSecond()->GetInt("c_wallet_1"), INT_MIN);
}

TEST(Wallets, AMissingWalletIsAClearErrorNotACrash) {
    PrefsFolder folder;
    // Two wallets have the ids 0 and 1, so offline earnings, id 2, is the first one missing.
    WalletsFacade few(folder.Prefs(), 2);
    // Find answers a missing id with null, while Get and the named accessors throw.
    EXPECT_EQ(few.Find(WalletType::OfflineEarnings), nullptr);
    EXPECT_EQ(few.Find(static_cast<WalletType>(-1)), nullptr);
    try {
        few.OfflineEarnings();
        FAIL() << "expected std::out_of_range";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "WalletsFacade::Get: no wallet 2 among 2 wallets");
    }
    EXPECT_THROW(few.Get(static_cast<WalletType>(-1)), std::out_of_range);

    // A negative count gives an empty facade instead of failing; the error comes only when a
    // wallet is asked for.
    WalletsFacade none(folder.Prefs(), -5);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_THROW(none.ClearReward(), std::out_of_range);
}
