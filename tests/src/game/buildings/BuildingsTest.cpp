/*
 * Checks what the building views write into the entity world when they are spawned. Each view is
 * configured on a scene object, listed in a ViewElement and spawned into a fresh entity, and the
 * test then reads the resulting components. No systems run here, so a signal raised during the
 * spawn is still there to be checked. The storage panel is also driven directly through its
 * canvas, and the type registration is checked by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/ecs/Ecs.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistry.h"
#include "src/game/buildings/BaseBuildingViewComponent.h"
#include "src/game/buildings/BuildingsTypes.h"
#include "src/game/buildings/StorageUI.h"
#include "src/game/buildings/StorageViewComponent.h"
#include "src/game/general/Components.h"
#include "src/view_hub/ViewElement.h"

namespace {

using Engine::Ecs::Entity;
using Engine::Scene::GameObject;
using namespace Modules::Quorvel::Buildings;
namespace General = Modules::Quorvel::General;

struct BuildingsTest : ::testing::Test {
    Engine::Scene::Runtime runtime;
    Engine::Ecs::World world;

    // Spawns `object` (listing `component`) into a new entity, as the scene start does.
    Entity Spawn(GameObject& object, Modules::ViewHub::ViewComponent& component) {
        // The view's fields must be set before this helper is called, since Spawn reads them to
        // fill the entity. Call it once per object, as it adds a ViewElement each time.
        object.AddComponent<Modules::ViewHub::ViewElement>()._components = {&component};
        const Entity e = world.NewEntity();
        object.GetComponent<Modules::ViewHub::ViewElement>()->Spawn(e, world);
        return e;
    }
};

TEST_F(BuildingsTest, TheBaseBuildingRecordsItsDisposalPointInWorldSpaceAndItsAnimator) {
    GameObject& plant = runtime.CreateObject("Plant");
    plant.GetTransform().SetPosition({10, 0, 4});
    GameObject& intake = runtime.CreateObject("Intake", &plant.GetTransform());
    // The offset tells local from world space: {10, 0, 4} plus {0, 3, -1} gives {10, 3, 3}, while
    // a view that copied the local position would record {0, 3, -1}.
    intake.GetTransform().SetLocalPosition({0, 3, -1});
    auto& view = plant.AddComponent<BaseBuildingViewComponent>();
    view.GarbageDisposalPoint = &intake.GetTransform();
    view.Animator = &plant.AddComponent<Engine::Anim::Animator>();
    const Entity e = Spawn(plant, view);
    ASSERT_TRUE(e.Has<General::BaseBuilding>());
    EXPECT_EQ(e.Get<General::BaseBuilding>().GarbageDisposalPosition, (Engine::Core::Vector3{10, 3, 3}));
    EXPECT_EQ(e.Get<General::BaseBuilding>().Animator.Get(), view.Animator.Get());
}

TEST_F(BuildingsTest, ABaseBuildingWithoutDisposalPointTakesItsOwnPositionAndSaysSo) {
    GameObject& plant = runtime.CreateObject("Plant");
    plant.GetTransform().SetPosition({-2, 1, 6});
    auto& view = plant.AddComponent<BaseBuildingViewComponent>();
    // The capture has to exist before Spawn, because the error is logged during it.
    Engine::Core::ScopedLogCapture log;
    const Entity e = Spawn(plant, view);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "GarbageDisposalPoint is not set"));
    EXPECT_EQ(e.Get<General::BaseBuilding>().GarbageDisposalPosition, (Engine::Core::Vector3{-2, 1, 6}));
}

TEST_F(BuildingsTest, TheStorageKeepsItsPanelAsksForItToBeConnectedAndShowsItByItsCanvas) {
    GameObject& storage = runtime.CreateObject("Storage");
    GameObject& panel = runtime.CreateObject("Panel", &storage.GetTransform());
    auto& ui = panel.AddComponent<StorageUI>();
    ui.Canvas = &panel.AddComponent<Engine::Ui::Canvas>();
    auto& view = storage.AddComponent<StorageViewComponent>();
    view.UI = &ui;
    const Entity e = Spawn(storage, view);
    ASSERT_TRUE(e.Has<General::StorageBuilding>());
    EXPECT_EQ(e.Get<General::StorageBuilding>().UI.Get(), &ui);
    EXPECT_TRUE(e.Has<General::InitStorageUISignal>());

    // Hiding first puts the canvas in a known disabled state, so the checks after Show prove that
    // Show enabled it.
    ui.Hide();
    EXPECT_FALSE(ui.Canvas->Enabled());
    EXPECT_FALSE(ui.IsShown());
    ui.Show();
    EXPECT_TRUE(ui.Canvas->Enabled());
    EXPECT_TRUE(ui.IsShown());

    StorageUI& bare = runtime.CreateObject("Bare").AddComponent<StorageUI>();
    bare.Show(); // no canvas: nothing to show, nothing breaks
    EXPECT_FALSE(bare.IsShown());
}

TEST(BuildingsTypesTest, RegistersTheViewsAndThePanelUnderTheirNames) {
    Engine::Scene::TypeRegistry types;
    RegisterBuildingsTypes(types);
    // Names are looked up as text, so a changed registration name fails here even though the class
    // still compiles. The streamed name tells which of the three is absent.
    for (const char* name : {"BaseBuildingViewComponent", "StorageViewComponent", "StorageUI"})
        EXPECT_NE(types.FindComponent(name), nullptr) << name;
}

} // namespace
