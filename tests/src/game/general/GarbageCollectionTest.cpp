/*
 * These tests play the garbage loop through the fixture: a piece touches a carrier's vacuum, the
 * collection system accepts or refuses it, the pile grows by a block when enough pieces are in,
 * and the piece flies to the vacuum and is destroyed. For the player, the garbage counter in the
 * game data rises only when the flight of a block-completing piece ends, so pile and counter
 * disagree for a while. Several tests aim at that gap, at full carriers, and at teardown while a
 * flight is under way.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "src/utils/DestroyTag.h"
#include "tests/src/game/general/GarbageLoopSupport.h"

namespace GarbageLoopTest {
namespace {

using GarbageCollectionTest = GarbageLoop;
using General::Garbage;

// A collected piece stays alive during its flight, so being alive is not enough: it must also
// still be Garbage and not be marked for destruction.
bool Floating(Entity piece) {
    return piece.IsAlive() && piece.Has<Garbage>() && !piece.Has<Modules::Utils::DestroyTag>();
}

TEST_F(GarbageCollectionTest, TheTenthPieceAddsABlockAtOnceAndGarbageWhenItsFlightEnds) {
    const Carrier player = MakeCarrier(true, {0.0f, 1.0f, 0.0f});
    // Each Collect takes one frame, so the partial count can be read after every piece.
    for (int piece = 1; piece <= 9; ++piece) {
        Collect(player, 1);
        EXPECT_EQ(Partial(player), piece);
    }
    Frames(0.5f);
    EXPECT_EQ(player.Blocks(), 0);
    EXPECT_EQ(data->Garbage(), 0) << "pieces 1 to 9 change no counter";

    const Entity tenth = MakePiece({4.0f, 0.0f, 0.0f});
    // Taken before the entity dies, since its SceneView cannot be read afterwards; the reference
    // itself turns false when the object is destroyed.
    const Engine::Scene::Ref<GameObject> object = tenth.Get<Modules::ViewHub::SceneView>().SceneObject;
    Touch(tenth, player);
    // The flight starts while the systems run and is advanced by the tick at the end of the same
    // frame, so 0.1 s has already passed when this returns.
    Frame();
    EXPECT_EQ(player.Blocks(), 1) << "the block is placed in the same frame";
    EXPECT_EQ(Partial(player), 0);
    // On completing a block the component is removed rather than left at zero.
    EXPECT_FALSE(player.E.Has<General::GarbageCollected>());
    EXPECT_EQ(data->Garbage(), 0) << "the counted garbage waits for the flight";
    EXPECT_FALSE(tenth.Has<Garbage>());
    player.Object->GetTransform().SetPosition({-20.0f, 0.0f, 0.0f}); // the piece does not follow

    Frames(0.2f); // 0.3 s of flight
    EXPECT_EQ(data->Garbage(), 0);
    Frame(); // 0.4 s
    EXPECT_EQ(data->Garbage(), 1);
    EXPECT_EQ(data->Ledger().PiecesCollected, 10);
    Frame(); // the countdown sums float frame times: it may end one frame after the flight
    EXPECT_FALSE(tenth.IsAlive()) << "destroyed once its flight is over";
    EXPECT_FALSE(object) << "and its scene object with it";
}

TEST_F(GarbageCollectionTest, APieceFliesToTheVacuumAndShrinks) {
    const Carrier player = MakeCarrier(true, {1.0f, 2.0f, 3.0f});
    const Entity piece = MakePiece({5.0f, 0.0f, 0.0f});
    const Engine::Scene::Transform* transform = piece.Get<Modules::ViewHub::SceneView>().Transform.Get();
    Touch(piece, player);
    Frame();
    Frame();
    // The three frames add up to 0.1 + 0.1 + 0.15 = 0.35 s out of a flight of 0.4 s.
    Frame(0.15f); // 0.35 s: almost there
    // The engine's default ease (out-quad): at 7/8 of the time 1/64 of the way is left.
    const float left = (1.0f - 0.875f) * (1.0f - 0.875f);
    const Vector3 p = transform->Position();
    // From 5 to 1 with 1/64 left gives 1 + 4/64 = 1.0625. The scale goes from 1 to 0.2 in the same
    // way and stands at 0.2125.
    EXPECT_NEAR(p.x, 1.0f + 4.0f * left, 1e-3f);
    EXPECT_NEAR(p.y, 2.0f - 2.0f * left, 1e-3f);
    EXPECT_NEAR(p.z, 3.0f - 3.0f * left, 1e-3f);
    EXPECT_NEAR(transform->LocalScale().x, 0.2f + 0.8f * left, 1e-3f);
    EXPECT_NEAR(transform->LocalScale().z, 0.2f + 0.8f * left, 1e-3f);
    // The countdown runs on the same frame times as the flight: 0.4 - 0.35 = 0.05 s are left.
    EXPECT_FLOAT_EQ(piece.Get<Modules::Utils::DestroyTag>().DestroyTime, 0.05f);
}

TEST_F(GarbageCollectionTest, AFullCollectorLeavesThePieceOnTheWater) {
    const Carrier player = MakeCarrier(true);
    // The pile holds no blocks here: the player counts as full by the game data's counter alone.
    data->SetGarbage(playerConfig.MaxGarbage);
    const Entity piece = MakePiece();
    // The animal hangs under "Help", which hangs under the piece. It has to be detached on
    // collection, or it would be hidden with "Help" and destroyed with the piece.
    GameObject& help = runtime.CreateObject(
        "Help", &piece.Get<Modules::ViewHub::SceneView>().Transform->GetGameObject().GetTransform());
    GameObject& animal = runtime.CreateObject("Animal", &help.GetTransform());
    auto& animator = animal.AddComponent<Engine::Anim::Animator>();
    piece.Get<General::AnimalReference>() = {&animator, &help};

    Touch(piece, player);
    Frame();
    EXPECT_TRUE(Floating(piece));
    EXPECT_FALSE(player.E.Has<General::GarbageCollected>());
    EXPECT_EQ(data->Ledger().PiecesCollected, 0);
    EXPECT_TRUE(help.ActiveSelf()) << "the animal stays trapped";
    EXPECT_EQ(animal.GetTransform().Parent(), &help.GetTransform());

    data->SetGarbage(playerConfig.MaxGarbage - 1); // room again: the next contact takes it
    Touch(piece, player);
    Engine::Core::ScopedLogCapture log; // the animator here knows no "Free" trigger
    Frame();
    EXPECT_FALSE(Floating(piece));
    EXPECT_FALSE(help.ActiveSelf()) << "freed";
    EXPECT_EQ(animal.GetTransform().Parent(), nullptr) << "the animal stays in the world";
}

TEST_F(GarbageCollectionTest, ABotIsFullByTheBlocksOnItsPile) {
    struct Case {
        int Blocks;
        bool Collects;
    };
    for (const Case c : {Case{15, false}, Case{14, true}}) {
        const Carrier bot = MakeCarrier(false);
        Fill(bot, c.Blocks);
        // Nine partial pieces mean the next one completes a block. With 14 blocks that gives the
        // fifteenth, which is the bots' capacity in this fixture; with 15 the piece is refused, so
        // both cases end at 15.
        bot.E.Get<General::GarbageCollected>().Value = 9;
        const Entity piece = MakePiece();
        Touch(piece, bot);
        Frame();
        EXPECT_EQ(Floating(piece), !c.Collects) << c.Blocks << " blocks";
        EXPECT_EQ(bot.Blocks(), 15) << c.Blocks << " blocks";
    }
    Frames(0.5f);
    EXPECT_EQ(data->Garbage(), 0) << "a bot's blocks are not the player's garbage";
}

TEST_F(GarbageCollectionTest, CollectorsCountTheirOwnPiecesInTheSameFrame) {
    const Carrier player = MakeCarrier(true);
    const Carrier bot = MakeCarrier(false);
    const Carrier deadCollector = MakeCarrier(false);
    Touch(MakePiece(), player);
    Touch(MakePiece(), bot);
    const Entity orphan = MakePiece();
    Touch(orphan, deadCollector);
    // Destroyed after the contact was written, so the contact now names a dead entity.
    deadCollector.E.Destroy();
    Frame();
    EXPECT_EQ(Partial(player), 1);
    EXPECT_EQ(Partial(bot), 1);
    EXPECT_TRUE(Floating(orphan)) << "a contact from a collector that is gone is ignored";
    // The ledger adds up the pieces of the player and the bot; the ignored one is not in it.
    EXPECT_EQ(data->Ledger().PiecesCollected, 2);
}

// The player's count lags its pile while a completing piece flies; counting the pile as well keeps
// the player from collecting past its capacity, so the trim never drops a block Garbage counts.
TEST_F(GarbageCollectionTest, ThePlayerCannotOverfillWhileABlockIsInFlight) {
    // Small numbers keep the test short: two pieces make a block and two blocks fill the player.
    playerConfig.MaxGarbage = 2;
    config.GarbagePerBlock = 2;
    const Carrier player = MakeCarrier(true);
    Collect(player, 2);
    Collect(player, 2); // the second block: pile 2, Garbage still 1 (flight under way)
    // These two assertions set up the situation: a full pile and a counter still behind it. If the
    // counter had caught up, the refusal below would say nothing about the pile.
    ASSERT_EQ(player.Blocks(), 2);
    ASSERT_LT(data->Garbage(), 2);
    const Entity late = MakePiece();
    Touch(late, player);
    Frame();
    EXPECT_TRUE(Floating(late)) << "full by its pile";
    Frames(0.5f);
    EXPECT_EQ(data->Garbage(), 2);
    EXPECT_EQ(player.Blocks(), 2) << "every counted block is on the pile";
}

TEST_F(GarbageCollectionTest, BlocksAskedForInTheSameFrameCountTowardsTheCap) {
    // With one piece per block and room for one block, the first piece uses up all the space. Its
    // block is only requested at that moment and the pile system runs later in the frame, so the
    // second piece is refused only if requests are counted too.
    playerConfig.MaxGarbage = 1;
    config.GarbagePerBlock = 1;
    const Carrier player = MakeCarrier(true);
    const Entity first = MakePiece();
    const Entity second = MakePiece();
    Touch(first, player);
    Touch(second, player);
    Frame();
    EXPECT_FALSE(Floating(first));
    EXPECT_TRUE(Floating(second));
    Frames(0.5f);
    EXPECT_EQ(data->Garbage(), 1);
    EXPECT_EQ(player.Blocks(), 1);
}

TEST_F(GarbageCollectionTest, FlightsStillPendingAtTeardownNeverReachTheGameData) {
    config.GarbagePerBlock = 1;
    const Carrier player = MakeCarrier(true);
    Touch(MakePiece(), player);
    Frame();
    // The order matters: destroying the systems has to cancel the flights while the data still
    // exists. The flag is then cleared so that the fixture's destructor does not destroy the
    // systems again.
    systems.Destroy();
    initialised = false;
    data.reset();
    tweens.Update(1.0f); // would run the completion on freed data
    EXPECT_EQ(tweens.ActiveSequenceCount(), 0);
}

} // namespace
} // namespace GarbageLoopTest
