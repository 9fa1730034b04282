// Capturing the round into a round kept from an earlier capture (as the save system does, across
// levels): it comes out as a fresh capture would, whatever the earlier one held.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ecs/World.h"
#include "engine/scene/Runtime.h"
#include "src/game/general/Components.h"
#include "src/game/general/CurrentGameData.h"
#include "src/game/save/RoundState.h"
#include "src/game/save/SavedRound.h"
#include "src/game/tiles/TileView.h"
#include "src/view_hub/SceneView.h"

namespace Modules::Quorvel::Save {
namespace {

using Engine::Ecs::Entity;
using Engine::Scene::GameObject;

// Scene, entities and game data for a capture, built by hand without a level. `data` is a pointer
// so that it can be made in the constructor's body, under the log capture. It is declared last and
// so destroyed before the world passed to it.
struct CaptureWorld {
    Engine::Scene::Runtime runtime;
    Engine::Ecs::World world;
    std::unique_ptr<General::CurrentGameData> data;

    CaptureWorld() {
        Engine::Core::ScopedLogCapture quiet; // no upgrades nor bots configured
        data = std::make_unique<General::CurrentGameData>(
            30, 4, std::vector<Engine::Scene::AssetRef<General::PileConfig>>{},
            Engine::Scene::AssetRef<General::UpgradeConfig>{}, world);
    }

    // A tile object with its view and pieces' parent, and its entity.
    Entity AddTile(const std::string& name, General::TileState state, int cost) {
        GameObject& object = runtime.CreateObject(name);
        auto& view = object.AddComponent<Tiles::TileView>();
        GameObject& parent = runtime.CreateObject("Garbage", &object.GetTransform());
        const Entity entity = world.NewEntity();
        auto& tile = entity.Get<General::Tile>();
        tile.View = &view;
        tile.State = state;
        tile.Cost = cost;
        tile.GarbageParent = &parent.GetTransform();
        return entity;
    }
    // Nothing on a piece's entity names its tile: the link is the scene hierarchy, as the piece's
    // transform hangs under the tile's GarbageParent. The tile must therefore come from AddTile,
    // which sets that parent.
    void AddPieces(Entity tile, int count) {
        for (int i = 0; i < count; ++i) {
            GameObject& piece = runtime.CreateObject("Piece", tile.Get<General::Tile>().GarbageParent.Get());
            const Entity entity = world.NewEntity();
            entity.Get<General::Garbage>();
            entity.Get<Modules::ViewHub::SceneView>().Transform = &piece.GetTransform();
        }
    }
    Entity AddStorage(const std::string& name, int blocks) {
        GameObject& object = runtime.CreateObject(name);
        const Entity entity = world.NewEntity();
        entity.Get<General::StorageBuilding>();
        entity.Get<General::GarbagePile>();
        entity.Get<Modules::ViewHub::SceneView>().Transform = &object.GetTransform();
        // With 0 blocks the component is left off altogether, so a capture also meets a storage
        // that has no IncomingBlocks.
        if (blocks > 0) entity.Get<General::IncomingBlocks>().Value = blocks;
        return entity;
    }
    std::string Fresh() { return ToText(CaptureRound(world, *data)); }
};

TEST(RoundCapture, AKeptRoundAndScratchGiveWhatAFreshCaptureGivesAsTheLevelChanges) {
    CaptureWorld w;
    SavedRound kept;
    CaptureScratch scratch;
    // Both sides read the same unchanged world; the difference is that one writes over the round
    // and scratch left by the previous call. `when` tells the calls apart in a failure.
    auto captureMatches = [&](const char* when) {
        CaptureRound(w.world, *w.data, kept, scratch);
        EXPECT_EQ(ToText(kept), w.Fresh()) << when;
    };

    const Entity a = w.AddTile("Garbage 0,0", General::TileState::Garbage, 0);
    const Entity b = w.AddTile("ForSale 4,0", General::TileState::Empty, 12);
    // Shares its name with the tile before it but not its state or cost, so a name alone does not
    // identify a tile.
    const Entity c = w.AddTile("ForSale 4,0", General::TileState::Ground, 0);
    w.AddPieces(a, 3);
    w.AddPieces(b, 1);
    const Entity storage = w.AddStorage("Storage 4,4", 7);
    w.data->SetGarbage(9);
    captureMatches("first capture");
    ASSERT_EQ(kept.Tiles.size(), 3u);
    EXPECT_EQ(kept.Tiles[0].Pieces, 3);

    // Fewer tiles and storages, a longer name, the pieces moved: nothing of the last capture stays.
    c.Destroy();
    storage.Destroy();
    a.Get<General::Tile>().View.Get()->GetGameObject().SetName(
        "A tile with a name longer than any buffer kept");
    w.AddPieces(b, 4);
    // Down from 9, so an old non-zero number would show if it were kept.
    w.data->SetGarbage(0);
    captureMatches("after the level shrank");
    ASSERT_EQ(kept.Tiles.size(), 2u);
    EXPECT_TRUE(kept.Storages.empty());
    // One piece from the first stage and four added since.
    EXPECT_EQ(kept.Tiles[1].Pieces, 5);

    // More of everything again.
    for (int i = 0; i < 5; ++i)
        w.AddPieces(w.AddTile("Garbage " + std::to_string(i) + ",8", General::TileState::Garbage, 30), i);
    w.AddStorage("Storage 8,8", 0);
    captureMatches("after the level grew");
    // Two tiles left from before and five new ones.
    EXPECT_EQ(kept.Tiles.size(), 7u);
    // In tile order: 3 on the first, 5 on the second and 0 to 4 on the new ones, 18 in all.
    EXPECT_EQ(kept.PiecesOnWater(), 3 + 5 + 0 + 1 + 2 + 3 + 4);
}

} // namespace
} // namespace Modules::Quorvel::Save
