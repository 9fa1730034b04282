// The shipped gameplay screen's counters and level label, with the screens of the game on a real
// UI and the counter system running after the UI core as in the game.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "src/currency/WalletUI.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/ui/ResourcesCounterSystem.h"
#include "src/game/ui/ResourcesCounterView.h"
#include "src/player_level/ProgressionInfo.h"
#include "tests/src/ui_core/unit/ScreensTestSupport.h"

namespace {

using Modules::PlayerLevel::ProgressionInfo;
using namespace Modules::Quorvel;

constexpr const char* Bar = "GameplayScreen/SafeArea/Content/TopBar";

struct ShippedGameplayScreen : ::testing::Test {
    ScreensTest::ScreensWorld W{ScreensTest::ShippedAssets(), "screens/screens.json"};
    std::unique_ptr<General::CurrentGameData> Data;
    int SavedLevel = ProgressionInfo::CurrentLevel;

    void SetUp() override {
        W.After->Configure = [this](Engine::Ecs::EcsSystems& group, Engine::Ecs::EcsSystems&) {
            Engine::Core::ScopedLogCapture quiet; // no upgrades nor bots here
            Data = std::make_unique<General::CurrentGameData>(
                30, 4, std::vector<Engine::Scene::AssetRef<General::PileConfig>>{},
                Engine::Scene::AssetRef<General::UpgradeConfig>{}, group.GetWorld());
            group.Add<UI::ResourcesCounterSystem>();
            group.Inject(Data.get());
        };
        W.Start();
    }
    void TearDown() override { ProgressionInfo::CurrentLevel = SavedLevel; }

    Engine::Scene::Transform* Find(const std::string& path) { return W.ScreensRoot->Find(path); }
    std::string TextAt(const std::string& path) {
        Engine::Scene::Transform* found = Find(path);
        if (found == nullptr) return "<missing " + path + ">";
        const auto* text = found->GetComponent<Engine::Ui::Text>();
        return text != nullptr ? text->GetText() : "<no text at " + path + ">";
    }
};

TEST_F(ShippedGameplayScreen, TheTopBarShowsTheLevelTheRoundsMoneyAndTheCarriedBlocks) {
    ProgressionInfo::CurrentLevel = 2;
    W.Request(0, 0);
    W.Ticks(2); // instantiated, shown and initialised in the first; the counters filled in the next
    const std::string bar = Bar;
    EXPECT_EQ(TextAt(bar + "/LevelLabel"), "Level 3");
    EXPECT_EQ(TextAt(bar + "/Counters/Money/Amount"), "30");
    EXPECT_EQ(TextAt(bar + "/Counters/Garbage/Amount"), "4");

    auto& counters = W.TheWorld().GetFilter<Engine::Ecs::Inc<General::ResourcesCounter>>();
    ASSERT_EQ(counters.Count(), 1) << "one counter, made by the screen's ResourcesCounterView";
    EXPECT_EQ(counters.Get<General::ResourcesCounter>(0).CoinIcon.Get(),
              Find(bar + "/Counters/Money/CoinIcon"))
        << "coins fly to the coin beside the money";

    Data->SetMoney(1234567);
    Data->SetGarbage(150);
    W.Ticks(1);
    EXPECT_EQ(TextAt(bar + "/Counters/Money/Amount"), "1234567");
    EXPECT_EQ(TextAt(bar + "/Counters/Garbage/Amount"), "150");

    // The player's saved wallet stays on the screen, apart from the round's money.
    EXPECT_EQ(W.Runtime.FindObjectsOfType<Modules::Currency::WalletUI>().size(), 1u);
}

TEST_F(ShippedGameplayScreen, TheLevelLabelCatchesUpWhenTheScreenIsShownAgain) {
    ProgressionInfo::CurrentLevel = 0;
    W.Request(0, 0);
    W.Ticks(30);
    EXPECT_EQ(TextAt(std::string(Bar) + "/LevelLabel"), "Level 1");
    W.Request(0, 1); // the menu
    W.Ticks(30);
    ProgressionInfo::CurrentLevel = 1; // a level was completed meanwhile
    W.Request(0, 0);
    W.Ticks(1);
    EXPECT_EQ(TextAt(std::string(Bar) + "/LevelLabel"), "Level 2");
}

} // namespace
