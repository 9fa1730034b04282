// The saved balance reaches the gameplay screen's label, through the real start and play scenes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "apps/quorvel/Game.h"
#include "apps/quorvel/GameLoop.h"
#include "apps/quorvel/Presentation.h"
#include "engine/prefs/PlatformPrefs.h"
#include "engine/ui/Text.h"
#include "src/currency/WalletUI.h"

using namespace Quorvel::App;

// Seeds a balance in a scratch data folder, runs the game headless on that folder until the play
// scene is up, then compares the one wallet label's text with the seeded number.
TEST(WalletLabel, ASavedBalanceShowsInFullOnTheGameplayScreen) {
    const auto data = std::filesystem::temp_directory_path() / ("quorvel-wallet-label-" + std::to_string(::getpid()));
    // A failed ASSERT returns before the removal at the end, so a folder left under a reused
    // process id is cleared here.
    std::filesystem::remove_all(data);
    {
        Engine::Prefs::PlatformPrefs seed(data);
        // Seven digits make a shortened or grouped label, such as 1.2M or 1,234,567, fail the
        // exact comparison.
        seed.SetInt("c_wallet_0", 1234567);
        ASSERT_TRUE(seed.Flush());
    }
    {
        Game game(DefaultAssetsFolder(), data, nullptr);
        Engine::Platform::PlatformDesc desc;
        desc.Backend = Engine::Platform::PlatformBackend::Headless;
        desc.TargetFrameRate = 0;
        std::string error;
        auto presentation = Presentation::Create(game, desc, error);
        ASSERT_NE(presentation, nullptr) << error;
        ASSERT_TRUE(game.Start(error)) << error;
        Options options;
        // 120 frames of 0.02 s give 2.4 s of game time to get from the start scene into play.
        options.Frames = 120;
        options.FixedDt = 0.02;
        const volatile bool stop = false;
        const RunSummary summary = RunFrames(game, *presentation, options, stop);
        ASSERT_EQ(summary.ActiveScene, "play");

        auto wallets = game.GetRuntime().FindObjectsOfType<Modules::Currency::WalletUI>();
        ASSERT_EQ(wallets.size(), 1u);
        ASSERT_NE(wallets[0]->Label(), nullptr);
        EXPECT_EQ(wallets[0]->Label()->GetText(), "1234567");
    }
    std::filesystem::remove_all(data);
}
