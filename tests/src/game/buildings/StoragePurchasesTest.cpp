// The storage's panel and purchases: prices and buttons following the money, the fill text, the
// purchases themselves (exact money, the last storage level, the bot price steps, two buttons in
// one frame), the panel's connection and the S key's free bot.

#include <memory>
#include <string>

#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "src/game/buildings/CheatKeysSystem.h"
#include "src/game/buildings/StorageUI.h"
#include "src/game/buildings/StorageUIInitSystem.h"
#include "src/game/buildings/UpgradeSystem.h"
#include "tests/src/game/bots/BotsTestSupport.h"

namespace BotsTest {
namespace {

using Modules::Quorvel::Buildings::StorageUI;

// Prices: storage upgrades 30 (level 0) and 60 (level 1, the last); bots 10, 20, 40.
class StorageRound : public Round {
protected:
    // These point to components on objects created in the runtime; the fixture does not own them.
    StorageUI* ui = nullptr;
    Engine::Ui::Button* upgradeButton = nullptr;
    Engine::Ui::Button* botButton = nullptr;
    Engine::Ui::Text* upgradeCost = nullptr;
    Engine::Ui::Text* botCost = nullptr;
    Engine::Ui::Text* amount = nullptr;
    Entity storage;

    StorageRound() {
        // The base constructor has already built the runtime, world and data, so systems can be
        // registered here. BotSpawnSystem is not among them: a bought bot shows up as a
        // SpawnBotSignal on the storage, not as a bot.
        systems.Add<Modules::Quorvel::Buildings::StorageUIInitSystem>();
        systems.Add<Modules::Quorvel::Buildings::CheatKeysSystem>();
        systems.Add<Modules::Quorvel::Buildings::UpgradeSystem>();
        storage = Storage({0, 0, 0});
        GameObject& panel = runtime.CreateObject("Panel");
        auto& canvas = panel.AddComponent<Engine::Ui::Canvas>();
        // Creates a button with its cost text as a child and stores both through the reference
        // parameters, so one lambda fills either pair of fixture fields.
        auto button = [&](const char* name, Engine::Ui::Button*& out, Engine::Ui::Text*& cost) {
            GameObject& object = runtime.CreateObject(name, &panel.GetTransform());
            out = &object.AddComponent<Engine::Ui::Button>();
            cost = &runtime.CreateObject("Cost", &object.GetTransform()).AddComponent<Engine::Ui::Text>();
        };
        button("Upgrade", upgradeButton, upgradeCost);
        button("Bot", botButton, botCost);
        amount = &runtime.CreateObject("Amount", &panel.GetTransform()).AddComponent<Engine::Ui::Text>();
        // Set before the panel wakes, as a document would: it listens to its buttons from then on.
        GameObject& holder = runtime.CreateObject("PanelUi");
        holder.SetActive(false);
        ui = &holder.AddComponent<StorageUI>();
        ui->StorageUpgradeButton = upgradeButton;
        ui->BuyBotButton = botButton;
        ui->StorageCostText = {upgradeCost};
        ui->BuyCostText = {botCost};
        ui->Canvas = &canvas;
        ui->Amount = amount;
        holder.SetActive(true);
        // Storage() builds the entity without a StorageViewComponent, so the panel reference and
        // the connection request that the view would supply are set by hand. The request waits in
        // the world until the first run of the systems.
        storage.Get<General::StorageBuilding>().UI = ui;
        storage.Get<General::InitStorageUISignal>();
    }
    void Money(int money) { data->SetMoney(money); }
    // A frame of the game with the panel's own update after the systems, as the scene runs it.
    void Play() {
        Frame();
        // A zero step lets the panel refresh from what the systems have just changed without
        // adding time to the frame.
        runtime.Tick(0.0f);
    }
};

TEST_F(StorageRound, TheConnectedPanelShowsAnEmptyStorageAsZeroOfItsCapacity) {
    Start();
    // Start alone does not connect the panel; that takes the first run of the systems, which
    // handles InitStorageUISignal.
    EXPECT_EQ(ui->Storage(), Entity::Null());
    Play();
    EXPECT_EQ(ui->Storage(), storage);
    EXPECT_EQ(amount->GetText(), "0/20");
    Fill(storage, 12);
    Play();
    EXPECT_EQ(amount->GetText(), "12/20");
}

TEST_F(StorageRound, WhileShownPricesAndButtonsFollowTheMoney) {
    Start();
    ui->Show();
    Money(10); // exactly the bot's price, short of the upgrade's
    Play();
    EXPECT_EQ(botCost->GetText(), "10");
    EXPECT_EQ(upgradeCost->GetText(), "30");
    EXPECT_TRUE(botButton->Interactable());
    EXPECT_FALSE(upgradeButton->Interactable());

    // The click spends 10 of 10 and moves the bot price to its next step, 20, so with no money
    // left both buttons are disabled.
    botButton->Click();
    Play();
    EXPECT_EQ(data->Money(), 0);
    EXPECT_EQ(botCost->GetText(), "20");
    EXPECT_FALSE(botButton->Interactable());
    EXPECT_FALSE(upgradeButton->Interactable());
}

struct PurchaseCase {
    const char* name;
    int money;
    int storageLevel; // before
    int botIndex;     // before
    bool upgrade;     // which button
    int moneyAfter;
    int levelAfter;
    int indexAfter;
    // Means that the storage carries a SpawnBotSignal after the run; no bot is created in this
    // fixture.
    bool botSpawned;
};

class Purchases : public StorageRound, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchases, EachPurchasePaysThePriceShownAndRaisesItsStep) {
    const PurchaseCase c = GetParam();
    Start();
    // The state is set before Play so that the panel shows these prices and enables its buttons
    // accordingly before the click.
    Money(c.money);
    data->SetCurrentStorageLevel(c.storageLevel);
    data->SetCurrentBotPriceIndex(c.botIndex);
    Play();
    (c.upgrade ? upgradeButton : botButton)->Click();
    systems.Run(); // the click's signal is seen by this frame's systems
    EXPECT_EQ(data->Money(), c.moneyAfter) << c.name;
    EXPECT_EQ(data->CurrentStorageLevel(), c.levelAfter) << c.name;
    EXPECT_EQ(data->CurrentBotPriceIndex(), c.indexAfter) << c.name;
    EXPECT_EQ(storage.Has<General::SpawnBotSignal>(), c.botSpawned) << c.name;
    // Setting the money does not count as spending: with 100 set and 40 left, the ledger holds
    // just the 60 paid.
    EXPECT_EQ(data->Ledger().MoneySpent, c.money - c.moneyAfter) << c.name;
    // Runs after the checks because it removes the SpawnBotSignal that they look for.
    endFrame.Run();
}

// At the last steps the price is still taken but the index stays: 100 - 60 = 40 at storage level
// 1, and 100 - 40 = 60 at bot index 2. With 9 against a price of 10, money, level and index are
// unchanged and no bot is requested.
INSTANTIATE_TEST_SUITE_P(
    Storage, Purchases,
    ::testing::Values(PurchaseCase{"a bot with exactly its price", 10, 0, 0, false, 0, 0, 1, true},
                      PurchaseCase{"an upgrade with exactly its price", 30, 0, 0, true, 0, 1, 0, false},
                      PurchaseCase{"the last level still charges its price", 100, 1, 0, true, 40, 1, 0,
                                   false},
                      PurchaseCase{"the last bot price holds", 100, 0, 2, false, 60, 0, 2, true},
                      PurchaseCase{"money short by one buys nothing", 9, 0, 0, false, 9, 0, 0, false}));

TEST_F(StorageRound, BotPricesRiseWithEachBotUntilTheLastEntry) {
    Start();
    Money(1000);
    Play(); // the panel is connected, and its buttons follow the money, in the first frame
    // The index stops at the third entry, so 40 repeats. The five purchases total 150, well within
    // 1000, so money does not limit the sequence.
    const int expected[] = {10, 20, 40, 40, 40};
    for (int paid : expected) {
        const int before = data->Money();
        botButton->Click();
        Play();
        EXPECT_EQ(before - data->Money(), paid);
    }
}

TEST_F(StorageRound, BothButtonsInOneFrameMakeOnePurchaseTheOnePressedLast) {
    Start();
    // 100 would cover both prices, 30 + 10, so a shortage of money cannot explain the single
    // purchase. A balance of 90 with level 0 shows that just the bot was paid for.
    Money(100);
    Play();
    upgradeButton->Click();
    botButton->Click();
    systems.Run();
    EXPECT_EQ(data->Money(), 90);
    EXPECT_EQ(data->CurrentStorageLevel(), 0);
    EXPECT_TRUE(storage.Has<General::SpawnBotSignal>());
    endFrame.Run();
}

TEST_F(StorageRound, AfterAnUpgradeTheFillShowsTheNewCapacityAndTheBlocksStayPut) {
    Start();
    Play();
    Fill(storage, 3);
    const Vector3 first = storage.Get<General::GarbagePile>().Blocks.front()->GetTransform().LocalPosition();
    Money(30);
    // A frame is needed between setting the money and clicking, so that the upgrade button has
    // been enabled for the new balance.
    Play();
    upgradeButton->Click();
    Play();
    EXPECT_EQ(amount->GetText(), "3/50");
    EXPECT_EQ(storage.Get<General::GarbagePile>().Blocks.front()->GetTransform().LocalPosition(), first);
}

TEST_F(StorageRound, TheSKeyGivesAStorageAFreeBotRequest) {
    Engine::Platform::PlatformDesc desc;
    desc.Backend = Engine::Platform::PlatformBackend::Headless;
    auto script =
        Engine::Platform::InputScript::Parse(R"([{"frame": 1, "type": "key", "key": "S"}])", "keys.json");
    // The script is dereferenced below, so a parse error must end the test here, before the
    // platform is registered.
    ASSERT_TRUE(script.Script) << script.Error;
    desc.Script = std::move(*script.Script);
    Engine::Platform::HeadlessPlatform platform(desc);
    runtime.Services().Set<Engine::Platform::IPlatform>(&platform);
    Start();
    // 5 is less than the first bot price of 10, so a request that leaves the balance at 5 cannot
    // be a purchase.
    Money(5);
    bool requested[3] = {};
    // Each pass polls input before running the systems and records the signal before endFrame
    // removes it. Script frame 1 falls in the second pass, and the third shows that one key press
    // does not repeat.
    for (bool& seen : requested) {
        platform.PollInput();
        systems.Run();
        seen = storage.Has<General::SpawnBotSignal>();
        endFrame.Run();
    }
    EXPECT_FALSE(requested[0]);
    EXPECT_TRUE(requested[1]);
    EXPECT_FALSE(requested[2]);
    EXPECT_EQ(data->Money(), 5);
    // The platform is a local while the runtime belongs to the fixture and outlives it, so the
    // service must be cleared before the test returns.
    runtime.Services().Set<Engine::Platform::IPlatform>(nullptr);
}

} // namespace
} // namespace BotsTest
