// The automatic player's choices on small hand-made views: what it goes for, when it stands, and
// how it lets go of targets it cannot reach.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ecs/World.h"
#include "src/game/autoplay/AutoplayBrain.h"

namespace Modules::Quorvel::Autoplay {
namespace {

using Engine::Core::Vector3;
using General::TileState;

struct Field {
    Engine::Ecs::World world;
    FieldView view;

    Field() {
        view.HasPlayer = true;
        view.Player = {0, 0, 0};
        view.Capacity = 10;
        view.TileHalfSize = 2.0f;
    }
    Engine::Ecs::Entity Piece(Vector3 at) {
        const auto entity = world.NewEntity();
        view.Pieces.push_back({entity, at});
        return entity;
    }
    Engine::Ecs::Entity Tile(Vector3 at, TileState state, int cost = 0, bool locked = false,
                             bool base = false) {
        const auto entity = world.NewEntity();
        view.Tiles.push_back({entity, at, state, cost, locked, base});
        return entity;
    }
    TileSight& TileOf(Engine::Ecs::Entity entity) {
        for (auto& tile : view.Tiles)
            if (tile.Entity == entity) return tile;
        throw std::runtime_error("no such tile");
    }
    void RemovePiece(Engine::Ecs::Entity entity) {
        std::erase_if(view.Pieces, [entity](const PieceSight& piece) { return piece.Entity == entity; });
    }
};

TEST(AutoplayBrain, ChoosesByPileMoneyAndWhatIsLeft) {
    struct Case {
        const char* name;
        int money;
        int garbage;
        bool pieces;
        Goal goal;
        const char* subject; // "base", "near", "cheap", "dear" or "" (none)
    };
    const Case cases[] = {
        {"a full pile goes to the base even with money to spend", 100, 10, true, Goal::Sell, "base"},
        {"money buys the cheapest unlocked tile it covers", 25, 3, true, Goal::Buy, "cheap"},
        {"too little money: collect the nearest piece", 5, 3, true, Goal::Collect, "near"},
        {"no piece left: sell what is carried", 5, 3, false, Goal::Sell, "base"},
        {"nothing to sell or collect: pay into the cheapest tile", 5, 0, false, Goal::Buy, "cheap"},
        {"nothing at all", 0, 0, false, Goal::Idle, ""},
    };
    for (const Case& c : cases) {
        Field f;
        const auto base = f.Tile({0, 0, 8}, TileState::Ground, 0, false, true);
        const auto cheap = f.Tile({8, 0, 0}, TileState::Empty, 20);
        const auto dear = f.Tile({-8, 0, 0}, TileState::Empty, 40);
        f.Tile({4, 0, 0}, TileState::Empty, 1, true); // locked: never bought, however cheap
        f.Tile({12, 0, 0}, TileState::Garbage);
        Engine::Ecs::Entity near;
        if (c.pieces) {
            f.Piece({5, 0, 5});
            near = f.Piece({1, 0, -1});
        }
        f.view.Money = c.money;
        f.view.Garbage = c.garbage;
        AutoplayBrain brain;
        const Order order = brain.Think(f.view, 0.0);
        EXPECT_EQ(order.Kind, c.goal) << c.name;
        const std::string subject = c.subject;
        const Engine::Ecs::Entity expected = subject == "base"    ? base
                                             : subject == "near"  ? near
                                             : subject == "cheap" ? cheap
                                             : subject == "dear"  ? dear
                                                                  : Engine::Ecs::Entity{};
        EXPECT_EQ(order.Subject, expected) << c.name;
        EXPECT_EQ(order.Move, c.goal != Goal::Idle) << c.name;
    }
}

TEST(AutoplayBrain, NoPlayerOrALockedOrUnbuiltBaseIsNoPlaceToSell) {
    Field f;
    f.view.Garbage = 10;
    f.Tile({0, 0, 8}, TileState::Ground, 0, true, true);  // a base on a locked tile
    f.Tile({0, 0, -8}, TileState::Empty, 5, false, true); // a base on a tile not bought yet
    AutoplayBrain brain;
    EXPECT_EQ(brain.Think(f.view, 0.0).Kind, Goal::Idle);
    f.view.HasPlayer = false;
    f.Tile({8, 0, 8}, TileState::Ground, 0, false, true);
    EXPECT_EQ(brain.Think(f.view, 0.1).Kind, Goal::Idle);
}

TEST(AutoplayBrain, WalksOntoTheTileStandsWhileItPaysAndMovesOnWhenDone) {
    Field f;
    const auto base = f.Tile({0, 0, 8}, TileState::Ground, 0, false, true);
    f.view.Garbage = 10;
    AutoplayBrain brain;
    // From (0, 0, 0) the nearest stand point lies a margin inside the tile's near edge.
    Order order = brain.Think(f.view, 0.0);
    ASSERT_EQ(order.Kind, Goal::Sell);
    EXPECT_TRUE(order.Move);
    EXPECT_NEAR(order.Target.z, 7.0f, 1e-5f);
    EXPECT_NEAR(order.Target.x, 0.0f, 1e-5f);

    f.view.Player = {0.3f, 0, 7.0f};
    order = brain.Think(f.view, 1.0);
    EXPECT_EQ(order.Kind, Goal::Sell);
    EXPECT_FALSE(order.Move); // arrived: the finger lifts
    // Selling block by block keeps it standing well past its patience.
    for (int second = 2; second <= 12; ++second) {
        f.view.Garbage = 10 - second / 2;
        EXPECT_FALSE(brain.Think(f.view, second).Move) << second;
    }
    // The pile thrown: on to the next thing (a piece).
    f.view.Garbage = 0;
    f.Piece({3, 0, 3});
    order = brain.Think(f.view, 12.5);
    EXPECT_EQ(order.Kind, Goal::Collect);
    EXPECT_FALSE(brain.Avoids(base, 12.5));
}

TEST(AutoplayBrain, StandingWhereNothingIsPaidGivesTheTileUpForAWhile) {
    Field f;
    const auto tile = f.Tile({0, 0, 0}, TileState::Empty, 50);
    f.view.Money = 10;
    BrainTuning tuning;
    AutoplayBrain brain(tuning);
    ASSERT_EQ(brain.Think(f.view, 0.0).Kind, Goal::Buy); // already standing on it
    // Paying: the money goes down unit by unit.
    f.view.Money = 9;
    f.TileOf(tile).Cost = 49;
    EXPECT_FALSE(brain.Think(f.view, 3.0).Move);
    // Then nothing happens for longer than the patience: the tile is avoided, nothing else to do.
    EXPECT_EQ(brain.Think(f.view, 3.0 + tuning.StandSeconds - 0.1).Kind, Goal::Buy);
    EXPECT_EQ(brain.Think(f.view, 3.0 + tuning.StandSeconds + 0.1).Kind, Goal::Idle);
    EXPECT_EQ(brain.GiveUps(), 1);
    EXPECT_TRUE(brain.Avoids(tile, 10.0));
    // Avoidance ends: it is tried again.
    const double later = 3.0 + tuning.StandSeconds + 0.1 + tuning.AvoidSeconds + 0.1;
    EXPECT_EQ(brain.Think(f.view, later).Kind, Goal::Buy);
}

TEST(AutoplayBrain, APieceItGetsNoCloserToIsLeftForTheNextNearest) {
    Field f;
    const auto stuck = f.Piece({2, 0, 0});
    const auto other = f.Piece({0, 0, 6});
    BrainTuning tuning;
    AutoplayBrain brain(tuning);
    Order order = brain.Think(f.view, 0.0);
    ASSERT_EQ(order.Subject, stuck);
    // Headway first, then none (something in the way).
    f.view.Player = {1.0f, 0, 0};
    EXPECT_EQ(brain.Think(f.view, 1.0).Subject, stuck);
    EXPECT_EQ(brain.Think(f.view, 1.0 + tuning.StuckSeconds - 0.1).Subject, stuck);
    order = brain.Think(f.view, 1.0 + tuning.StuckSeconds + 0.1);
    EXPECT_EQ(order.Kind, Goal::Collect);
    EXPECT_EQ(order.Subject, other);
    EXPECT_TRUE(order.Move);
    // The piece it went for is collected: the nearest remaining one is next, the avoided one
    // only once its time is up.
    f.RemovePiece(other);
    f.Piece({9, 0, 9});
    EXPECT_NE(brain.Think(f.view, 5.0).Subject, stuck);
    EXPECT_EQ(brain.Think(f.view, 5.0 + tuning.AvoidSeconds).Subject, stuck);
}

TEST(AutoplayBrain, AFullPileStopsCollectingAtOnce) {
    Field f;
    f.Tile({0, 0, 8}, TileState::Ground, 0, false, true);
    f.Piece({1, 0, 0});
    f.view.Garbage = 9;
    AutoplayBrain brain;
    EXPECT_EQ(brain.Think(f.view, 0.0).Kind, Goal::Collect);
    f.view.Garbage = 10;
    EXPECT_EQ(brain.Think(f.view, 0.1).Kind, Goal::Sell);
}

} // namespace
} // namespace Modules::Quorvel::Autoplay
