/*
 * Checks that ReadField turns the ECS world and the round's data into a FieldView and leaves the
 * world as it found it. Level builds entities tied to scene objects, because the positions in the
 * view are compared with those of the transforms. The same view is then read again without round
 * data, which shows what falls back to zero and what is refilled.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ecs/World.h"
#include "engine/scene/Runtime.h"
#include "src/game/autoplay/FieldView.h"
#include "src/view_hub/SceneView.h"

namespace Modules::Quorvel::Autoplay {
namespace {

using Engine::Core::Vector3;
using Engine::Ecs::Entity;
using Engine::Ecs::Inc;
using General::TileState;
using Modules::ViewHub::SceneView;

struct Level {
    Engine::Scene::Runtime rt;
    Engine::Ecs::World world;

    // Runs before the members are destroyed, so the world goes while the scene objects its
    // SceneView pointers refer to still exist.
    ~Level() { world.Destroy(); }

    Entity Shown(Vector3 at) {
        auto& object = rt.CreateObject();
        object.GetTransform().SetPosition(at);
        const Entity entity = world.NewEntity();
        entity.Get<SceneView>() = SceneView{&object, &object.GetTransform()};
        return entity;
    }
    Entity Tile(Vector3 at, TileState state, int cost) {
        const Entity entity = Shown(at);
        auto& tile = entity.Get<General::Tile>();
        tile.State = state;
        tile.Cost = cost;
        return entity;
    }
};

TEST(FieldView, ReadsThePlayerPiecesAndTilesWithoutAddingAnything) {
    Level level;
    const Entity player = level.Shown({1, 0, 2});
    // Get adds a component that is missing, so a bare call is enough to tag an entity.
    player.Get<General::PlayerComponent>();
    const Entity piece = level.Shown({3, 0, 4});
    piece.Get<General::Garbage>();
    level.world.NewEntity().Get<General::Garbage>(); // a piece with no view: not seen
    const Entity flying = level.Shown({5, 0, 5});    // collected: its Garbage is gone
    flying.Get<General::GarbageCollected>();
    const Entity base = level.Tile({0, 0, 0}, TileState::Ground, 0);
    base.Get<General::BaseBuilding>();
    const Entity locked = level.Tile({4, 0, 0}, TileState::Empty, 30);
    locked.Get<General::LockedTile>();
    level.Tile({0, 0, 4}, TileState::Empty, 12);

    Engine::Core::ScopedLogCapture log; // the data without bot and upgrade configs says so
    General::CurrentGameData data(7, 2, {}, {}, level.world);
    // Counted after CurrentGameData is built, since that is handed the world too; from here on
    // only ReadField can change the number.
    const int alive = level.world.AliveCount();
    const auto& tiles = level.world.GetFilter<Inc<General::Tile>>();
    FieldView view;
    ReadField(level.world, &data, 15, view);

    EXPECT_EQ(level.world.AliveCount(), alive);
    EXPECT_TRUE(view.HasPlayer);
    EXPECT_EQ(view.Player, (Vector3{1, 0, 2}));
    EXPECT_EQ(view.Money, 7);
    EXPECT_EQ(view.Garbage, 2);
    EXPECT_EQ(view.Capacity, 15);
    ASSERT_EQ(view.Pieces.size(), 1u);
    EXPECT_EQ(view.Pieces[0].Entity, piece);
    EXPECT_EQ(view.Pieces[0].Position, (Vector3{3, 0, 4}));
    ASSERT_EQ(view.Tiles.size(), 3u);
    EXPECT_EQ(view.BaseTile()->Entity, base);
    EXPECT_TRUE(view.FindTile(locked)->Locked);
    EXPECT_EQ(view.Tiles[2].Cost, 12);
    EXPECT_FLOAT_EQ(view.TileHalfSize, 2.0f);
    // A Get<Tile> on the player or a piece would have added a Tile there and raised this count,
    // which the number of living entities would not show.
    EXPECT_EQ(tiles.Count(), 3);
    EXPECT_FALSE(player.Has<General::Tile>());

    // No round yet: nothing to spend or carry. The vectors are refilled, not appended to.
    ReadField(level.world, nullptr, 15, view);
    EXPECT_EQ(view.Money, 0);
    EXPECT_EQ(view.Capacity, 0);
    EXPECT_EQ(view.Tiles.size(), 3u);
    EXPECT_EQ(view.Pieces.size(), 1u);
}

} // namespace
} // namespace Modules::Quorvel::Autoplay
