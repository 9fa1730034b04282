/*
 * Checks the start-up pass that turns view templates already placed in the scenes into entities.
 * The tests build their templates first and then call Init, since the conversion happens during
 * systems.Init(). A converted object trades its ViewElement for an EntityRef, and its entity
 * points back through SceneView. The player's entity also receives a signal carrying the
 * configured starting garbage.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/ecs/Ecs.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/Components.h"
#include "src/game/general/PileConfig.h"
#include "src/game/general/SceneEntitiesInitSystem.h"
#include "src/view_hub/EntityRef.h"
#include "src/view_hub/SceneView.h"
#include "src/view_hub/ViewElement.h"

namespace {

using Engine::Ecs::Entity;
using Engine::Scene::GameObject;
using namespace Modules::Quorvel::General;

// Stands in for the player's view component: gives the entity a PlayerComponent.
class PlayerLikeView : public Modules::ViewHub::ViewComponent {
public:
    void EntityInit(Entity entity, Engine::Ecs::World&, bool) override { entity.Get<PlayerComponent>(); }
};

struct SceneEntitiesInitTest : ::testing::Test {
    Engine::Scene::Runtime runtime;
    Engine::Ecs::World world;
    PileConfig playerConfig;
    Engine::Ecs::EcsSystems systems{world};

    SceneEntitiesInitTest() { playerConfig.StartGarbage = 6; }
    // Runs before the members are torn down, so the systems are destroyed while the world and
    // runtime still exist.
    ~SceneEntitiesInitTest() override { systems.Destroy(); }

    GameObject& Template(const char* name, bool player = false, GameObject* parent = nullptr) {
        GameObject& object =
            runtime.CreateObject(name, parent != nullptr ? &parent->GetTransform() : nullptr);
        auto& element = object.AddComponent<Modules::ViewHub::ViewElement>();
        // The view must be listed in the element as well as added to the object, because the
        // element's list is what gets EntityInit called at spawn.
        if (player) element._components = {&object.AddComponent<PlayerLikeView>()};
        return object;
    }
    // Call this after the templates are in place; anything created later misses the pass.
    void Init() {
        systems.Add<SceneEntitiesInitSystem>();
        systems.Inject(&playerConfig).Inject(&runtime);
        systems.Init();
    }
};

TEST_F(SceneEntitiesInitTest, SpawnsEveryActiveTemplateAndGivesThePlayerItsStartingGarbage) {
    GameObject& tile = Template("Tile");
    GameObject& player = Template("Player", true);
    GameObject& nested = Template("Crate", false, &tile);
    GameObject& hidden = Template("Hidden");
    hidden.SetActive(false);
    // A second scene shows that the search is not limited to the one where the other templates
    // live.
    Engine::Scene::Scene other = runtime.CreateScene("Level");
    GameObject& inOtherScene = runtime.CreateObject("Buoy", other);
    inOtherScene.AddComponent<Modules::ViewHub::ViewElement>();

    Init();

    // Checks the link in both directions: object to entity through EntityRef, and entity back to
    // object through SceneView. The nested crate must become an entity of its own, separate from
    // its parent tile.
    for (GameObject* spawned : {&tile, &player, &nested, &inOtherScene}) {
        EXPECT_EQ(spawned->GetComponent<Modules::ViewHub::ViewElement>(), nullptr) << spawned->Name();
        ASSERT_NE(spawned->GetComponent<Modules::ViewHub::EntityRef>(), nullptr) << spawned->Name();
        const Entity e = spawned->GetComponent<Modules::ViewHub::EntityRef>()->Entity;
        EXPECT_EQ(e.Get<Modules::ViewHub::SceneView>().SceneObject.Get(), spawned);
    }
    EXPECT_NE(hidden.GetComponent<Modules::ViewHub::ViewElement>(), nullptr) << "inactive templates stay";
    EXPECT_EQ(hidden.GetComponent<Modules::ViewHub::EntityRef>(), nullptr);
    // Five templates less the hidden one.
    EXPECT_EQ(world.AliveCount(), 4);

    const Entity playerEntity = player.GetComponent<Modules::ViewHub::EntityRef>()->Entity;
    ASSERT_TRUE(playerEntity.Has<AddGarbageToPileSignal>());
    EXPECT_EQ(playerEntity.Get<AddGarbageToPileSignal>().Value, 6);
    // One signal among four entities: the tile, crate and buoy must not get starting garbage.
    EXPECT_EQ(world.GetPool<AddGarbageToPileSignal>().Count(), 1);
}

TEST_F(SceneEntitiesInitTest, WithoutAPlayerThereIsNoGarbageSignal) {
    Template("Tile");
    Template("Tile");
    Init();
    EXPECT_EQ(world.AliveCount(), 2);
    EXPECT_EQ(world.GetPool<AddGarbageToPileSignal>().Count(), 0);
}

} // namespace
