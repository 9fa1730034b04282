/*
 * Checks how garbage templates and carrier views turn scene objects into entity records. Allocate
 * gives an entity its own copy of the template, while Spawn hands over the object itself, so the
 * tests look at which transform ends up in the Garbage record. The pile and animal views write
 * their records onto one shared entity through EntityInit.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/ecs/Ecs.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/Components.h"
#include "src/game/general/GarbageAnimalViewComponent.h"
#include "src/game/general/GarbagePileTemplate.h"
#include "src/game/general/GarbageTemplate.h"
#include "src/view_hub/SceneView.h"

namespace {

using Engine::Core::Vector3;
using Engine::Ecs::Entity;
using Engine::Scene::GameObject;
using namespace Modules::Quorvel::General;

struct GarbageViewsTest : ::testing::Test {
    Engine::Scene::Runtime runtime;
    Engine::Ecs::World world;
};

TEST_F(GarbageViewsTest, APieceSpawnsWithARandomUniformScaleAndATurnWithinItsRanges) {
    // A fixed seed makes the 200 draws repeatable, so the range checks at the end cannot fail by
    // chance.
    Engine::Core::ScopedRandomState seed(7);
    GameObject& prototype = runtime.CreateTemplate("Bottle");
    GameObject& model = runtime.CreateObject("Model", &prototype.GetTransform());
    // A base scale other than 1 shows that the random factor multiplies the model's scale instead
    // of replacing it: a factor of 1.25 gives 2.5. Dividing by 2 below recovers the factor.
    model.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    auto& element = prototype.AddComponent<GarbageTemplate>();
    element.Visuals = &model.GetTransform();
    element.RandomScale = true;
    element.MinRotation = {0.0f, 10.0f, 0.0f};
    element.MaxRotation = {0.0f, 80.0f, 0.0f};

    // Both start outside the 0.8 to 1.5 range on the far side, so the first draw replaces them.
    float smallest = 10.0f, largest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        const Entity piece = world.NewEntity();
        element.Allocate(piece, world);
        const Engine::Scene::Transform* visuals = piece.Get<Garbage>().Visuals.Get();
        ASSERT_NE(visuals, nullptr);
        // The Visuals reference must be remapped to the child of the copy. If it still pointed at
        // the template's model, each piece would scale and turn the same shared object.
        EXPECT_EQ(piece.Get<Modules::ViewHub::SceneView>().SceneObject->GetTransform().Find("Model"), visuals)
            << "the piece's own copy";
        const Vector3 scale = visuals->LocalScale();
        EXPECT_FLOAT_EQ(scale.x, scale.y);
        EXPECT_FLOAT_EQ(scale.x, scale.z);
        smallest = std::min(smallest, scale.x / 2.0f);
        largest = std::max(largest, scale.x / 2.0f);
        const Vector3 angles = visuals->EulerAngles();
        EXPECT_GE(angles.y, 10.0f - 0.01f);
        EXPECT_LE(angles.y, 80.0f + 0.01f);
        // A tiny negative tilt can read as just under 360, so the smaller of the angle and its
        // complement gives the distance from zero.
        EXPECT_NEAR(std::min(angles.x, 360.0f - angles.x), 0.0f, 0.01f);
    }
    EXPECT_GE(smallest, 0.8f);
    EXPECT_LE(largest, 1.5f);
    // With an even spread, a band of 0.05 out of a range of 0.7 catches about 14 of 200 draws, so
    // both ends should be reached.
    EXPECT_LT(smallest, 0.85f) << "the whole range is drawn";
    EXPECT_GT(largest, 1.45f);
    EXPECT_FLOAT_EQ(model.GetTransform().LocalScale().x, 2.0f) << "the template is left as it is";
}

TEST_F(GarbageViewsTest, WithoutRandomScaleThePieceKeepsItsSize) {
    GameObject& object = runtime.CreateObject("Can");
    auto& element = object.AddComponent<GarbageTemplate>();
    element.Visuals = &object.GetTransform();
    const Entity piece = world.NewEntity();
    // Spawn makes no copy: the record points at the very object that carries the template.
    element.Spawn(piece, world);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 1.0f);
    EXPECT_EQ(piece.Get<Garbage>().Visuals.Get(), &object.GetTransform());
}

TEST_F(GarbageViewsTest, PileAndAnimalViewsFillTheirRecords) {
    GameObject& carrier = runtime.CreateObject("Carrier");
    GameObject& back = runtime.CreateObject("Back", &carrier.GetTransform());
    auto& pileView = carrier.AddComponent<GarbagePileTemplate>();
    pileView.GarbageParent = &back.GetTransform();
    auto& animalView = carrier.AddComponent<GarbageAnimalViewComponent>();
    animalView.Animator = &back.AddComponent<Engine::Anim::Animator>();
    animalView.Help = &back;

    const Entity e = world.NewEntity();
    // The non-zero column shows that EntityInit resets a record that already exists, rather than
    // filling in the missing parts.
    e.Get<GarbagePile>().ColumnInd = 3; // a stale record is replaced
    pileView.EntityInit(e, world, true);
    animalView.EntityInit(e, world, true);
    const GarbagePile& pile = e.Get<GarbagePile>();
    EXPECT_EQ(pile.BlocksParent.Get(), &back.GetTransform());
    EXPECT_EQ(pile.ColumnInd + pile.RowInd + pile.LayerInd, 0);
    EXPECT_TRUE(pile.Blocks.empty());
    EXPECT_EQ(e.Get<AnimalReference>().Animator.Get(), animalView.Animator.Get());
    EXPECT_EQ(e.Get<AnimalReference>().Help.Get(), &back);
}

} // namespace
