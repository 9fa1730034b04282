#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ecs/World.h"

using namespace Engine::Ecs;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

struct Position {
    float X;
};
struct Velocity {
    float X;
};
struct Frozen {};
struct Label {
    std::string Text;
};

using Movers = EcsFilter<Inc<Position, Velocity>, Exc<Frozen>>;

// A world with entities 0..n-1 carrying Position (X = index) and Velocity.
struct MoverWorld {
    World TheWorld;
    Movers& Filter = TheWorld.GetFilter<Inc<Position, Velocity>, Exc<Frozen>>();
    std::vector<Entity> Entities;

    explicit MoverWorld(int n) {
        for (int i = 0; i < n; ++i) {
            Entity e = TheWorld.NewEntity();
            e.Get<Position>().X = static_cast<float>(i);
            e.Get<Velocity>().X = 1.0f;
            Entities.push_back(e);
        }
    }
    // The filter's members, as their Position.X, in index order.
    std::vector<int> Members() {
        std::vector<int> xs;
        for (int i : Filter)
            xs.push_back(static_cast<int>(Filter.Get<Position>(i).X));
        return xs;
    }
};

TEST(Filter, IncludesAndExcludes) {
    MoverWorld w(4);
    w.Entities[1].Get<Frozen>();
    w.Entities[2].Del<Velocity>();
    EXPECT_THAT(w.Members(), ElementsAre(0, 3));
    w.Entities[1].Del<Frozen>();
    w.Entities[2].Get<Velocity>();
    EXPECT_THAT(w.Members(), ElementsAre(0, 3, 1, 2)) << "entities that join again go to the end";
    EXPECT_EQ(w.Filter.Count(), 4);
    EXPECT_FALSE(w.Filter.IsEmpty());
    EXPECT_EQ(w.Filter.Describe(), "Inc<(anonymous namespace)::Position, (anonymous namespace)::Velocity> "
                                   "Exc<(anonymous namespace)::Frozen>");
}

TEST(Filter, IsSharedPerSpecAndFilledWithEntitiesThatAlreadyMatch) {
    MoverWorld w(3);
    w.Entities[0].Get<Label>();
    w.Entities[2].Get<Label>();
    auto& labelled = w.TheWorld.GetFilter<Inc<Label, Position>>();
    auto& labelledAgain = w.TheWorld.GetFilter<Inc<Label, Position>>();
    EXPECT_EQ(&labelled, &labelledAgain);
    Movers& again = w.TheWorld.GetFilter<Inc<Position, Velocity>, Exc<Frozen>>();
    EXPECT_EQ(&w.Filter, &again);
    ASSERT_EQ(labelled.Count(), 2);
    EXPECT_EQ(labelled.GetEntity(0), w.Entities[0]);
    EXPECT_EQ(labelled.GetEntity(1), w.Entities[2]);
}

// Join order survives any pattern of removals; a table of which members to remove.
TEST(Filter, RemovalsKeepTheOthersInJoinOrder) {
    const std::vector<std::vector<int>> removals = {{0}, {9}, {4}, {0, 1, 2}, {1, 3, 5, 7, 9}, {9, 8, 0, 1}};
    for (const auto& removed : removals) {
        MoverWorld w(10);
        std::vector<int> expected;
        for (int i = 0; i < 10; ++i)
            if (std::find(removed.begin(), removed.end(), i) == removed.end()) expected.push_back(i);
        for (std::size_t k = 0; k < removed.size(); ++k) {
            Entity e = w.Entities[static_cast<std::size_t>(removed[k])];
            // Every way out of the filter: destroy, lose an included type, gain the excluded one.
            if (k % 3 == 0) e.Destroy();
            if (k % 3 == 1) e.Del<Velocity>();
            if (k % 3 == 2) e.Get<Frozen>();
        }
        EXPECT_THAT(w.Members(), ElementsAreArray(expected));
        // Index access outside a loop sees the same order.
        ASSERT_EQ(w.Filter.Count(), static_cast<int>(expected.size()));
        for (int i = 0; i < w.Filter.Count(); ++i)
            EXPECT_EQ(w.Filter.GetEntity(i),
                      w.Entities[static_cast<std::size_t>(expected[static_cast<std::size_t>(i)])]);
    }
}

TEST(Filter, MembershipChangesWaitForTheOutermostIterationToEnd) {
    MoverWorld w(3);
    std::vector<std::pair<int, int>> seen; // (outer, inner) indices visited
    for (int i : w.Filter) {
        if (i == 0) {
            Entity late = w.TheWorld.NewEntity();
            late.Get<Position>().X = 100.0f;
            late.Get<Velocity>();
            w.Entities[1].Get<Frozen>();
            w.Entities.push_back(late);
        }
        for (int j : w.Filter) {
            seen.emplace_back(i, j);
            if (i == 0 && j == 0) w.Entities[2].Del<Velocity>();
        }
        EXPECT_EQ(w.Filter.Count(), 3)
            << "the inner loop's end must not apply changes while the outer is open";
        EXPECT_TRUE(w.Filter.IsIterating());
    }
    EXPECT_EQ(seen.size(), 9u);
    EXPECT_FALSE(w.Filter.IsIterating());
    EXPECT_THAT(w.Members(), ElementsAre(0, 100));
}

TEST(Filter, ChangesApplyWhenALoopIsLeftByBreakOrException) {
    MoverWorld w(3);
    for (int i : w.Filter) {
        w.Entities[static_cast<std::size_t>(i)].Get<Frozen>();
        break;
    }
    EXPECT_THAT(w.Members(), ElementsAre(1, 2));
    try {
        for (int i : w.Filter) {
            w.Entities[static_cast<std::size_t>(i) + 1].Destroy();
            throw 1;
        }
    } catch (int) {
    }
    EXPECT_THAT(w.Members(), ElementsAre(2));
}

TEST(Filter, EntityDestroyedDuringIterationStaysVisibleToIt) {
    MoverWorld w(3);
    std::vector<bool> alive;
    std::vector<Entity> listed;
    for (int i : w.Filter) {
        if (i == 0) w.Entities[1].Destroy();
        alive.push_back(w.Filter.GetEntity(i).IsAlive());
        listed.push_back(w.Filter.GetEntity(i));
    }
    EXPECT_THAT(alive, ElementsAre(true, false, true));
    EXPECT_EQ(listed[1], w.Entities[1]) << "the handle it joined with, not the recycled one";
    EXPECT_THAT(w.Members(), ElementsAre(0, 2));
}

TEST(Filter, CachedRecordOfALeaverNeverReachesAnotherEntity) {
    // The destroyed member's record is recycled by a new entity inside the same loop: the loop's Get for
    // the destroyed member must not hand out the new entity's record.
    MoverWorld w(2);
    Entity newcomer;
    for (int i : w.Filter) {
        if (i == 0) {
            w.Entities[1].Destroy();
            newcomer = w.TheWorld.NewEntity();
            newcomer.Get<Position>().X = 50.0f;
            newcomer.Get<Velocity>().X = 5.0f;
        }
        if (i == 1) {
            EXPECT_FALSE(w.Filter.GetEntity(1).IsAlive());
            w.Filter.Get<Position>(1).X = -1.0f;
            w.Filter.Get<Velocity>(1).X = -1.0f;
        }
    }
    EXPECT_EQ(newcomer.Get<Position>().X, 50.0f);
    EXPECT_EQ(newcomer.Get<Velocity>().X, 5.0f);
    EXPECT_THAT(w.Members(), ElementsAre(0, 50));
}

TEST(Filter, MemberThatLeavesAndComesBackInALoopSeesItsNewRecord) {
    MoverWorld w(2);
    for (int i : w.Filter) {
        if (i != 0) continue;
        w.Entities[0].Del<Velocity>();
        w.Entities[0].Get<Velocity>().X = 3.0f;
        EXPECT_EQ(w.Filter.Get<Velocity>(0).X, 3.0f);
    }
    EXPECT_THAT(w.Members(), ElementsAre(1, 0)) << "it left and joined again: now last";
}

TEST(Filter, JoinAndLeaveInsideOneLoopCancel) {
    MoverWorld w(1);
    for (int i : w.Filter) {
        (void)i;
        Entity passing = w.TheWorld.NewEntity();
        passing.Get<Position>();
        passing.Get<Velocity>();
        passing.Destroy();
        Entity recycled = w.TheWorld.NewEntity(); // same id, new generation
        recycled.Get<Position>().X = 7.0f;
        recycled.Get<Velocity>();
    }
    EXPECT_THAT(w.Members(), ElementsAre(0, 7));
}

TEST(Filter, ManyRemovalsOutsideALoopAndFreshMembers) {
    MoverWorld w(1000);
    for (int i = 0; i < 1000; i += 2)
        w.Entities[static_cast<std::size_t>(i)].Destroy();
    EXPECT_EQ(w.Filter.Count(), 500);
    for (int i = 0; i < 600; ++i) {
        Entity e = w.TheWorld.NewEntity();
        e.Get<Position>().X = static_cast<float>(1000 + i);
        e.Get<Velocity>();
    }
    std::vector<int> expected;
    for (int i = 1; i < 1000; i += 2)
        expected.push_back(i);
    for (int i = 0; i < 600; ++i)
        expected.push_back(1000 + i);
    EXPECT_THAT(w.Members(), ElementsAreArray(expected));
}

} // namespace
