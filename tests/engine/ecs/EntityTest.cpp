/*
 * Exercises entity handles and the component pools behind them, from adding and removing
 * components to reading their debug names. A handle pairs an id with a generation, and much of the
 * file follows from that: ids are reused, so only the generation tells a dead handle from the
 * entity now holding its id. An entity lives until it is destroyed or loses its last component.
 * Misuse of a dead handle is tested in two ways, as harmless when NDEBUG is defined and as an
 * assertion otherwise.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/ecs/World.h"

using namespace Engine::Ecs;
using ::testing::ElementsAre;

namespace {

struct Position {
    float X, Y, Z;
};
struct Health {
    int Value;
    bool Invulnerable;
};
// Both fields own storage, so blanking a record of this type means really resetting its members,
// not just its numbers.
struct Named {
    std::string Name;
    std::vector<int> Items;
};
struct PlayerTag {};

TEST(Entity, GetAddsAZeroInitialisedRecordAndReturnsItForWriting) {
    World world;
    Entity e = world.NewEntity();
    {
        SCOPED_TRACE("Position");
        const Position& p = e.Get<Position>();
        EXPECT_EQ(p.X, 0.0f);
        EXPECT_EQ(p.Y, 0.0f);
        EXPECT_EQ(p.Z, 0.0f);
    }
    {
        SCOPED_TRACE("Health");
        const Health& h = e.Get<Health>();
        EXPECT_EQ(h.Value, 0);
        EXPECT_FALSE(h.Invulnerable);
    }
    {
        SCOPED_TRACE("Named");
        const Named& n = e.Get<Named>();
        EXPECT_TRUE(n.Name.empty());
        EXPECT_TRUE(n.Items.empty());
    }
    e.Get<Health>().Value = 7;
    EXPECT_EQ(e.Get<Health>().Value, 7) << "a second Get returns the same record, not a new one";
    EXPECT_TRUE(e.Has<Health>());
    EXPECT_FALSE(e.Has<PlayerTag>());
}

TEST(Entity, ARecycledRecordComesBackZeroed) {
    World world;
    Entity keep = world.NewEntity();
    // The tag keeps the entity alive when Named is deleted, so the test covers a released record
    // without a destroyed owner.
    keep.Get<PlayerTag>();
    keep.Get<Named>() = {"pile", {1, 2, 3}};
    keep.Del<Named>();
    Entity other = world.NewEntity();
    // No other Named record is in use, so this Get can take the one just released, which held
    // "pile" and three items.
    const Named& reused = other.Get<Named>();
    EXPECT_TRUE(reused.Name.empty());
    EXPECT_TRUE(reused.Items.empty());
}

TEST(Entity, LifetimeFollowsComponents) {
    World world;
    Entity fresh = world.NewEntity();
    EXPECT_TRUE(fresh.IsAlive()) << "a new entity is alive before it has any component";
    // The entity has no components at all here, so a Del that finds nothing must not be mistaken
    // for the removal of the last one.
    fresh.Del<Health>();
    EXPECT_TRUE(fresh.IsAlive()) << "deleting a missing component is a no-op";

    Entity e = world.NewEntity();
    e.Get<Health>();
    e.Get<PlayerTag>();
    e.Del<Health>();
    EXPECT_TRUE(e.IsAlive());
    // The two are fresh, which still has no component, and e, which is down to its tag.
    EXPECT_EQ(world.AliveCount(), 2);
    e.Del<PlayerTag>();
    EXPECT_FALSE(e.IsAlive()) << "removing the last component destroys the entity";
    EXPECT_EQ(world.AliveCount(), 1);

    Entity d = world.NewEntity();
    d.Get<Health>();
    d.Get<Position>();
    d.Destroy();
    EXPECT_FALSE(d.IsAlive());
    // Both pools must be empty: e gave up its Health earlier, and destroying d releases each of
    // its records.
    EXPECT_EQ(world.GetPool<Health>().Count(), 0);
    EXPECT_EQ(world.GetPool<Position>().Count(), 0);

    fresh.Destroy();
    EXPECT_FALSE(fresh.IsAlive());
    EXPECT_EQ(world.AliveCount(), 0);
}

TEST(Entity, NullHandle) {
    World world;
    EXPECT_TRUE(Entity{}.IsNull());
    EXPECT_FALSE(Entity::Null().IsAlive());
    EXPECT_EQ(Entity{}, Entity::Null());
    Entity e = world.NewEntity();
    EXPECT_FALSE(e.IsNull());
    EXPECT_NE(e, Entity::Null());
    // A lookup by id rebuilds the full handle, generation included. Once the entity is dead the
    // same lookup yields the null handle, as checked below.
    EXPECT_EQ(world.GetEntity(e.Id()), e);
    e.Destroy();
    EXPECT_FALSE(e.IsNull()) << "a dead handle is not the null handle";
    EXPECT_TRUE(world.GetEntity(e.Id()).IsNull());
}

TEST(Entity, RecycledIdGetsANewGeneration) {
    World world;
    Entity old = world.NewEntity();
    old.Get<Health>().Value = 1;
    old.Destroy();
    Entity recycled = world.NewEntity();
    recycled.Get<Health>().Value = 2;
    // Fatal on mismatch, because the generation checks below prove nothing unless both handles
    // share an id.
    ASSERT_EQ(recycled.Id(), old.Id()) << "ids are recycled";
    EXPECT_NE(recycled.Generation(), old.Generation());
    EXPECT_NE(recycled, old);
    EXPECT_FALSE(old.IsAlive());
    EXPECT_TRUE(recycled.IsAlive());
}

#ifdef NDEBUG
// Release builds: a stale handle never reaches the entity that now holds its id.
TEST(Entity, StaleHandleIsHarmlessInRelease) {
    World world;
    Entity old = world.NewEntity();
    old.Get<Health>();
    old.Destroy();
    Entity recycled = world.NewEntity();
    recycled.Get<Health>().Value = 5;

    // The write through the stale handle must land somewhere other than the recycled entity's
    // record, which has to keep its 5.
    old.Get<Health>().Value = 99;
    old.Get<Position>().X = 1.0f;
    EXPECT_EQ(recycled.Get<Health>().Value, 5);
    EXPECT_FALSE(recycled.Has<Position>()) << "Get on a stale handle must not add to the recycled id";
    EXPECT_FALSE(old.Has<Health>());
    // Del and Destroy through the stale handle must do nothing, though its id now belongs to a
    // living entity with Health.
    old.Del<Health>();
    old.Destroy();
    EXPECT_TRUE(recycled.Has<Health>());
    EXPECT_TRUE(recycled.IsAlive());
    // Zero shows that the stale Get<Position> above did not create a pool record either.
    EXPECT_EQ(world.GetPool<Position>().Count(), 0);
    EXPECT_EQ(world.AliveCount(), 1);

    Entity null;
    null.Get<Health>().Value = 3; // a scratch record, no world touched
    EXPECT_FALSE(null.Has<Health>());
    null.Del<Health>();
    null.Destroy();
}
#else
TEST(EntityDeathTest, OperationsOnADeadHandleAssertWithAMessage) {
    // The threadsafe style runs each death statement in a freshly started copy of the test binary
    // instead of a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    World world;
    Entity old = world.NewEntity();
    old.Destroy();
    // The pattern's .* absorbs whatever namespace qualification the type name carries in the
    // message.
    EXPECT_DEATH(old.Get<Health>(), "Get<.*Health> on a dead entity");
    EXPECT_DEATH(old.Has<Health>(), "Has<.*Health> on a dead entity");
    EXPECT_DEATH(old.Del<Health>(), "Del<.*Health> on a dead entity");
    EXPECT_DEATH(old.Destroy(), "Destroy on a dead entity");
    EXPECT_DEATH(Entity{}.Get<Health>(), "on a null entity");
}
#endif

// Systems hold component references while other entities are created, so a pool has to grow
// without moving the records it already has.
TEST(Entity, ReferencesStayValidWhileThePoolGrows) {
    World world;
    Entity first = world.NewEntity();
    Named& named = first.Get<Named>();
    named.Name = "first";
    Position& position = first.Get<Position>();
    position.X = 4.0f;
    for (int i = 0; i < 20000; ++i) {
        Entity e = world.NewEntity();
        e.Get<Named>().Name = "other";
        e.Get<Position>().X = 1.0f;
        // Destroying every third entity mixes the reuse of released records with growth; neither
        // may disturb the first entity's records.
        if (i % 3 == 0) e.Destroy();
    }
    EXPECT_EQ(&named, &first.Get<Named>());
    EXPECT_EQ(&position, &first.Get<Position>());
    EXPECT_EQ(named.Name, "first");
    EXPECT_EQ(position.X, 4.0f);
}

TEST(Entity, TagsShareOneInstance) {
    World world;
    Entity a = world.NewEntity();
    Entity b = world.NewEntity();
    a.Get<Health>();
    // With a single shared instance, the address says nothing about ownership. Membership is kept
    // per entity, which is why deleting the tag from a leaves b's in place.
    EXPECT_EQ(&a.Get<PlayerTag>(), &b.Get<PlayerTag>()) << "an empty struct takes no per-record memory";
    EXPECT_TRUE(a.Has<PlayerTag>());
    a.Del<PlayerTag>();
    EXPECT_FALSE(a.Has<PlayerTag>());
    EXPECT_TRUE(b.Has<PlayerTag>());
    EXPECT_EQ(world.GetPool<PlayerTag>().Count(), 1);
}

TEST(Entity, PoolListsItsOwners) {
    World world;
    std::vector<Entity> entities;
    for (int i = 0; i < 5; ++i)
        entities.push_back(world.NewEntity());
    for (int i : {0, 2, 4})
        entities[static_cast<std::size_t>(i)].Get<Health>().Value = i * 10;
    // Removes an owner from the middle: the values 0, 20 and 40 become 0 and 40, and the list of
    // owners must have no gap or stale id.
    entities[2].Del<Health>();
    Pool<Health>& pool = world.GetPool<Health>();
    std::vector<int> values;
    for (std::int32_t id : pool.Owners())
        values.push_back(pool.Get(id).Value);
    // Sorting keeps the test independent of the order in which the pool lists its owners.
    std::sort(values.begin(), values.end());
    EXPECT_THAT(values, ElementsAre(0, 40));
    EXPECT_TRUE(pool.Has(entities[0].Id()));
    EXPECT_FALSE(pool.Has(entities[1].Id()));
    // Ids outside the known range, negative or far too large, are answered with false.
    EXPECT_FALSE(pool.Has(-1));
    EXPECT_FALSE(pool.Has(1 << 20));
}

TEST(Entity, DebugNames) {
    World world;
    Entity e = world.NewEntity();
    e.Get<Health>();
    e.Get<PlayerTag>();
    e.Get<Position>();
    EXPECT_THAT(e.ComponentNames(),
                ElementsAre("(anonymous namespace)::Health", "(anonymous namespace)::PlayerTag",
                            "(anonymous namespace)::Position"));
    EXPECT_EQ(world.GetPool<Health>().TypeName(), "(anonymous namespace)::Health");
    // Captured while the entity lives, then compared after its death: Describe reports a dead
    // handle's own id and generation without asserting.
    const std::string id = std::to_string(e.Id()) + ":" + std::to_string(e.Generation());
    EXPECT_EQ(e.Describe(), "Entity " + id +
                                " [(anonymous namespace)::Health, (anonymous namespace)::PlayerTag, "
                                "(anonymous namespace)::Position]");
    e.Destroy();
    EXPECT_EQ(e.Describe(), "Entity " + id + " (dead)");
    EXPECT_TRUE(e.ComponentNames().empty());
    EXPECT_EQ(Entity{}.Describe(), "Entity null");
}

TEST(Entity, ManyPoolsKeepTheirMembership) {
    // More than 64 component types: the per-entity bit mask grows a second word.
    using Late = std::integral_constant<int, 69>; // its pool lands in the second mask word
    World world;
    Entity e = world.NewEntity();
    e.Get<Health>();
    // Made while few pools exist, so this filter must go on matching correctly after the masks
    // have widened.
    auto& early = world.GetFilter<Inc<Health>, Exc<PlayerTag>>();
    // The first fold creates the 70 pools, the second 70 entities with one of those types each.
    // With Health and PlayerTag made earlier, Late is the 72nd pool, past the 64 bits of one word.
    [&]<int... N>(std::integer_sequence<int, N...>) {
        (world.GetPool<std::integral_constant<int, N>>(), ...);
        (world.NewEntity().Get<std::integral_constant<int, N>>(), ...);
    }
    (std::make_integer_sequence<int, 70>{});
    auto& late = world.GetFilter<Inc<Health, Late>>();
    EXPECT_EQ(early.Count(), 1);
    // One of the new entities has Late but no Health, and e has Health but not yet Late, so
    // nothing matches.
    EXPECT_EQ(late.Count(), 0);
    e.Get<Late>();
    e.Get<Position>();
    EXPECT_EQ(late.Count(), 1);
    e.Get<PlayerTag>();
    EXPECT_EQ(early.Count(), 0);
    EXPECT_GT(world.PoolCount(), 64);
    // The names follow the order in which the pools were made, not the order of adding: PlayerTag
    // came last to e, yet its pool dates from the early filter.
    EXPECT_THAT(e.ComponentNames(),
                ElementsAre("(anonymous namespace)::Health", "(anonymous namespace)::PlayerTag",
                            "std::integral_constant<int, 69>", "(anonymous namespace)::Position"));
    e.Destroy();
    EXPECT_EQ(world.GetPool<Position>().Count(), 0);
    EXPECT_EQ(world.GetPool<Health>().Count(), 0);
    EXPECT_EQ(late.Count(), 0);
    // The 70 entities made by the fold remain; only e is gone.
    EXPECT_EQ(world.AliveCount(), 70);
}

} // namespace
