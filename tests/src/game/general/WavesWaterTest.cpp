/*
 * Checks that activating a WavesWater object carries its configured dimension and wave layers over
 * to the WaterSurface on the same object, and that the surface then applies them.
 */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/WavesWater.h"

using namespace Modules::Quorvel::General;

TEST(WavesWater, DrawsTheWaterWithTheGamesWaveLayers) {
    auto entry = std::make_shared<Engine::Scene::Detail::AssetEntry>();
    auto config = std::make_unique<WavesConfig>();
    config->Dimension = 10;
    config->Iterations = {{{0.8f, 0.5f}, {1, 1}, 0.45f, false}, {{1.8f, 1.2f}, {2.2f, 2.2f}, 0.1f, true}};
    entry->Config = std::move(config);

    Engine::Scene::Runtime rt;
    auto& water = rt.CreateObject("Water");
    // The object stays inactive until both components and the config entry are in place, so that
    // what runs on activation finds all of them.
    water.SetActive(false);
    auto& surface = water.AddComponent<Engine::UiRender::WaterSurface>();
    auto& bridge = water.AddComponent<WavesWater>();
    bridge.Config.SetEntry(entry);
    water.SetActive(true);

    EXPECT_EQ(surface.Dimension, 10);
    ASSERT_EQ(surface.Layers.size(), 2u);
    EXPECT_FLOAT_EQ(surface.Layers[0].Height, 0.45f);
    EXPECT_FLOAT_EQ(surface.Layers[1].Scale.x, 2.2f);
    EXPECT_TRUE(surface.Layers[1].Alternate);
    EXPECT_EQ(surface.Desc().Layers.size(), 2u); // applied, not only copied
}
