// The automatic player in process, on the shipped level: the books of the round hold at the end
// of every frame of a long run, not only at its end, and the player really goes round the loop.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "apps/quorvel/EconomyReport.h"
#include "apps/quorvel/Game.h"
#include "engine/core/Random.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/scene/Ref.h"
#include "src/game/autoplay/Autoplay.h"
#include "src/root_ecs/EcsStartup.h"

namespace {

using Modules::Quorvel::Autoplay::Goal;

TEST(AutoplayBooks, HoldAtEveryFrameEndOfALongRun) {
    const auto data =
        std::filesystem::temp_directory_path() / ("quorvel-autoplay-books-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    Engine::Core::Random::InitState(3);
    Engine::Platform::HeadlessPlatform platform(
        {.Backend = Engine::Platform::PlatformBackend::Headless, .TargetFrameRate = 0});
    {
        Quorvel::App::Game game(std::string(QUORVEL_SOURCE_DIR) + "/assets", data, nullptr);
        game.AttachPlatform(platform);
        std::string error;
        ASSERT_TRUE(game.Start(error)) << error;
        Modules::Quorvel::Autoplay::Autoplay autoplay(game.GetRuntime());
        platform.SetInputSource(&autoplay);

        auto& runtime = game.GetRuntime();
        std::int64_t startMoney = -1;
        std::int64_t checked = 0;
        std::int64_t mostInFlight = 0;
        // Looked up once it exists, not every frame: a search of the whole scene costs more than
        // the frame it checks.
        Engine::Scene::Ref<Modules::RootEcs::EcsStartup> root;
        for (int frame = 0; frame < 200 * 50; ++frame) { // 200 s at 0.02 s
            runtime.Tick(0.02);
            if (root.Get() == nullptr) root.Set(runtime.FindObjectOfType<Modules::RootEcs::EcsStartup>());
            if (root.Get() == nullptr || root->GetWorld() == nullptr) continue;
            const auto economy = Quorvel::App::ReadEconomy(runtime, *root->GetWorld());
            if (!economy) continue;
            if (startMoney < 0) startMoney = economy->Money - economy->MoneyEarned + economy->MoneySpent;
            const auto& e = *economy;
            ASSERT_EQ(e.PiecesSpawned, e.PiecesOnWater + e.PiecesCollected) << "frame " << frame;
            ASSERT_EQ(e.BlocksSold, e.MoneyEarned + e.MoneyInFlight) << "frame " << frame;
            ASSERT_EQ(e.Money, startMoney + e.MoneyEarned - e.MoneySpent) << "frame " << frame;
            ASSERT_GE(e.Money, 0) << "frame " << frame;
            ASSERT_GE(e.Garbage, 0) << "frame " << frame;
            mostInFlight = std::max(mostInFlight, e.MoneyInFlight);
            ++checked;
        }
        platform.SetInputSource(nullptr);
        EXPECT_GT(checked, 9000);
        // The loop went round: coins were seen in the air and every kind of goal was taken up.
        EXPECT_GT(mostInFlight, 0);
        EXPECT_GT(autoplay.GoalsBegun(Goal::Collect), 0);
        EXPECT_GT(autoplay.GoalsBegun(Goal::Sell), 0);
        EXPECT_GT(autoplay.GoalsBegun(Goal::Buy), 1);
    }
    std::filesystem::remove_all(data);
}

} // namespace
