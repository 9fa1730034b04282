/*
 * Runs one test of StateFactory::CreateState for each of five state types. Each run makes a
 * game-play state first, then the state under test in the same world, and checks both entities.
 */
#include <gtest/gtest.h>

#include "engine/ecs/Ecs.h"
#include "src/event_group/StateFactory.h"

namespace {

using namespace Modules::EventGroup;
using Engine::Ecs::Entity;
using Engine::Ecs::World;

template <class T> class StateFactoryTest : public ::testing::Test {};
using Kinds =
    ::testing::Types<GamePlayState, NextLevelState, RestartRoundState, RoundCompletedState, RoundFailedState>;
TYPED_TEST_SUITE(StateFactoryTest, Kinds);

// Adds up Has over the listed types, so 1 means the entity carries exactly one of them.
template <class... Ts> int KindCount(Entity e) {
    return (static_cast<int>(e.Has<Ts>()) + ...);
}

TYPED_TEST(StateFactoryTest, EntersTheStateOnANewEntityAndKeepsOlderOnes) {
    World world;
    const Entity older = StateFactory::CreateState<GamePlayState>(world);
    older.Del<StateEnter>(); // as the end of its frame leaves it

    const Entity state = StateFactory::CreateState<TypeParam>(world);
    EXPECT_NE(state, older);
    EXPECT_TRUE(state.Has<TypeParam>());
    EXPECT_TRUE(state.Has<GameState>());
    EXPECT_TRUE(state.Has<StateEnter>());
    // The state itself, GameState and StateEnter make three; an extra component would fail here.
    EXPECT_EQ(state.ComponentNames().size(), 3u);
    EXPECT_EQ(
        (KindCount<GamePlayState, NextLevelState, RestartRoundState, RoundCompletedState, RoundFailedState>(
            state)),
        1);

    EXPECT_TRUE(older.IsAlive());
    EXPECT_TRUE(older.Has<GamePlayState>());
    EXPECT_FALSE(older.Has<StateEnter>()) << "the factory touches no other entity";
    EXPECT_EQ(world.AliveCount(), 2);
}

} // namespace
