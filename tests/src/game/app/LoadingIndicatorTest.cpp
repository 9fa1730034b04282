/*
 * Checks that a LoadingIndicator lights its dots in turn, one per _step, while the others stay at
 * _dimAlpha. The first test runs it in a scene whose time scale is zero and reads the dots' alphas
 * after each tick, so only real time can move the light on. The second calls LitDot directly with
 * chosen seconds and needs no scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Image.h"
#include "src/game/app/LoadingIndicator.h"

using Modules::Quorvel::App::LoadingIndicator;

TEST(LoadingIndicator, LightsOneDotAfterAnotherInRealTime) {
    Engine::Scene::Runtime rt;
    Engine::Scene::GameObject& object = rt.CreateObject("Loading");
    // Kept inactive until the dots and timings are set, so the first tick after activation finds
    // them in place.
    object.SetActive(false);
    auto& indicator = object.AddComponent<LoadingIndicator>();
    std::vector<Engine::Ui::Image*> dots;
    for (int i = 0; i < 3; ++i) {
        dots.push_back(&rt.CreateObject("Dot", &object.GetTransform()).AddComponent<Engine::Ui::Image>());
        indicator._dots.emplace_back(dots.back());
    }
    indicator._step = 0.2f;
    indicator._dimAlpha = 0.3f;
    object.SetActive(true);
    // The game's clock stands still; the dots go on.
    rt.GetClock().SetTimeScale(0.0f);
    const auto lit = [&] {
        std::vector<float> alphas;
        for (const auto* dot : dots)
            alphas.push_back(dot->GetColor().a);
        return alphas;
    };
    rt.Tick(0.05); // Start and the first Update: 0 s into the indicator
    EXPECT_EQ(lit(), (std::vector<float>{1.0f, 0.3f, 0.3f}));
    rt.Tick(0.25); // 0.25 s
    EXPECT_EQ(lit(), (std::vector<float>{0.3f, 1.0f, 0.3f}));
    rt.Tick(0.2); // 0.45 s
    EXPECT_EQ(lit(), (std::vector<float>{0.3f, 0.3f, 1.0f}));
    rt.Tick(0.2); // 0.65 s: round again
    EXPECT_EQ(lit(), (std::vector<float>{1.0f, 0.3f, 0.3f}));
}

TEST(LoadingIndicator, LitDotCases) {
    LoadingIndicator indicator;
    EXPECT_EQ(indicator.LitDot(1.0), -1) << "no dots";
    indicator._dots.resize(4);
    indicator._step = 0.25f;
    // Four dots at 0.25 s make a round of 1 s: 0.99 / 0.25 = 3.96 gives dot 3, and 1.01 / 0.25 =
    // 4.04 wraps round to dot 0.
    const struct {
        double Seconds;
        int Dot;
    } cases[] = {{0.0, 0}, {0.24, 0}, {0.26, 1}, {0.99, 3}, {1.01, 0}, {-3.0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(indicator.LitDot(c.Seconds), c.Dot) << c.Seconds;
    indicator._step = 0.0f;
    EXPECT_EQ(indicator.LitDot(5.0), 0) << "a step of zero holds the first dot";
}
