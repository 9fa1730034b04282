// The water component: its fields as the renderer's description, its height as the drawn surface's.

#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"
#include "engine/uirender/WaterSurface.h"

namespace Engine::UiRender {
namespace {

TEST(WaterSurface, DescribesTheRenderersWaterAndItsHeightFollowsGameTime) {
    Scene::Runtime runtime;
    auto& water = runtime.CreateObject("Water").AddComponent<WaterSurface>();
    water.Level = 0.25f;
    water.Dimension = 6;
    water.Layers = {{{0.6f, 0.4f}, {1.0f, 1.0f}, 0.45f, false}, {{1.5f, 2.0f}, {0.5f, 0.5f}, 0.06f, true}};
    water.Shores = {{{-3, 0}, {0, 3}}};
    water.Deep = Render::Color::Hex(0x1188AA);
    water.FoamWidth = 0.5f;
    water.Apply();

    const Render::WaterDesc desc = water.Desc();
    EXPECT_EQ(desc.Level, 0.25f);
    EXPECT_EQ(desc.Dimension, 6);
    ASSERT_EQ(desc.Layers.size(), 2u);
    EXPECT_TRUE(desc.Layers[1].Alternate);
    ASSERT_EQ(desc.Shores.size(), 1u);
    EXPECT_EQ(desc.Shores[0].Min, (Core::Vector2{-3, 0}));
    EXPECT_EQ(desc.Shores[0].Max, (Core::Vector2{0, 3}));
    EXPECT_EQ(desc.Deep, Render::Color::Hex(0x1188AA));
    EXPECT_EQ(desc.FoamWidth, 0.5f);
    EXPECT_EQ(desc.Extent, Render::WaterDesc{}.Extent) << "unset fields keep the renderer's defaults";

    // The surface moves with scaled game time, exactly as the shared formula says.
    for (int frame = 0; frame < 30; ++frame)
        runtime.Tick(1.0 / 60.0);
    const float time = static_cast<float>(runtime.GetClock().Time());
    ASSERT_GT(time, 0.4f);
    EXPECT_FLOAT_EQ(water.HeightAt(1.5f, -2.0f), Render::WaveHeight(desc, 1.5f, -2.0f, time));
    EXPECT_NE(water.HeightAt(1.5f, -2.0f), Render::WaveHeight(desc, 1.5f, -2.0f, 0.0f));

    // A clone carries the fields.
    auto& copy = runtime.Instantiate(water);
    EXPECT_EQ(copy.Desc().Layers.size(), 2u);
    EXPECT_EQ(copy.Desc().Shores.size(), 1u);
}

} // namespace
} // namespace Engine::UiRender
