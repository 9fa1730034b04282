/*
 * Tests filters, the lists of entities that have certain components and lack others, which the
 * world updates as components come and go. Members stay in the order they joined, and one that
 * leaves and returns goes to the end. While a loop over a filter is open its membership is frozen,
 * and pending changes are applied when the outermost loop ends, however it ends. The later tests
 * put the same rules to chunk loops, which hand out spans of adjacent records instead of single
 * indices.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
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
    // Members are initialised in declaration order, so the world has to stand before the filter
    // reference taken from it.
    World TheWorld;
    // The filter is requested before any entity exists, so each mover joins through a component
    // change rather than through the initial fill.
    Movers& Filter = TheWorld.GetFilter<Inc<Position, Velocity>, Exc<Frozen>>();
    std::vector<Entity> Entities;

    explicit MoverWorld(int n) {
        for (int i = 0; i < n; ++i) {
            Entity e = TheWorld.NewEntity();
            // X doubles as the entity's identity: tests read the members back as numbers and
            // compare them with creation indices.
            e.Get<Position>().X = static_cast<float>(i);
            e.Get<Velocity>().X = 1.0f;
            Entities.push_back(e);
        }
    }
    // The filter's members, as their Position.X, in index order.
    std::vector<int> Members() {
        // This opens a loop of its own, so a call from inside another loop over the filter would
        // show the frozen membership, not the pending one.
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
    // Entity 1 loses Frozen before entity 2 regains Velocity, so they rejoin in that order, behind
    // 0 and 3.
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
    // All three entities exist already, so the filter must find its matches when it is made;
    // entity 1 has no Label and is left out.
    auto& labelled = w.TheWorld.GetFilter<Inc<Label, Position>>();
    auto& labelledAgain = w.TheWorld.GetFilter<Inc<Label, Position>>();
    EXPECT_EQ(&labelled, &labelledAgain);
    Movers& again = w.TheWorld.GetFilter<Inc<Position, Velocity>, Exc<Frozen>>();
    EXPECT_EQ(&w.Filter, &again);
    // Fatal on mismatch, since the lines below index members 0 and 1.
    ASSERT_EQ(labelled.Count(), 2);
    EXPECT_EQ(labelled.GetEntity(0), w.Entities[0]);
    EXPECT_EQ(labelled.GetEntity(1), w.Entities[2]);
}

// Join order survives any pattern of removals; a table of which members to remove.
TEST(Filter, RemovalsKeepTheOthersInJoinOrder) {
    // Covers the first, last and middle member, a run at the front, alternate members, and
    // removals that are not in ascending order.
    const std::vector<std::vector<int>> removals = {{0}, {9}, {4}, {0, 1, 2}, {1, 3, 5, 7, 9}, {9, 8, 0, 1}};
    for (const auto& removed : removals) {
        MoverWorld w(10);
        std::vector<int> expected;
        for (int i = 0; i < 10; ++i)
            if (std::find(removed.begin(), removed.end(), i) == removed.end()) expected.push_back(i);
        for (std::size_t k = 0; k < removed.size(); ++k) {
            // The position k in the list picks the way out, not the entity. For {1, 3, 5, 7, 9},
            // entities 1 and 7 are destroyed, 3 and 9 lose Velocity, and 5 gains Frozen.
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
        // Queues one join and one leave during the first outer step, before any inner loop has
        // run.
        if (i == 0) {
            Entity late = w.TheWorld.NewEntity();
            late.Get<Position>().X = 100.0f;
            late.Get<Velocity>();
            w.Entities[1].Get<Frozen>();
            w.Entities.push_back(late);
        }
        for (int j : w.Filter) {
            seen.emplace_back(i, j);
            // Adds a leave from within the inner loop, so there is a change pending at the moment
            // that loop closes.
            if (i == 0 && j == 0) w.Entities[2].Del<Velocity>();
        }
        EXPECT_EQ(w.Filter.Count(), 3)
            << "the inner loop's end must not apply changes while the outer is open";
        EXPECT_TRUE(w.Filter.IsIterating());
    }
    // Three outer steps times three inner ones: neither the newcomer nor the two leavers alter
    // what the open loops visit.
    EXPECT_EQ(seen.size(), 9u);
    EXPECT_FALSE(w.Filter.IsIterating());
    // Entity 1 was frozen and entity 2 lost Velocity, so 0 stays and the newcomer with X = 100
    // follows it.
    EXPECT_THAT(w.Members(), ElementsAre(0, 100));
}

TEST(Filter, ChangesApplyWhenALoopIsLeftByBreakOrException) {
    MoverWorld w(3);
    for (int i : w.Filter) {
        // Freezes entity 0 and leaves at once. The loop's end must be noticed on scope exit, not
        // by reaching the last member.
        w.Entities[static_cast<std::size_t>(i)].Get<Frozen>();
        break;
    }
    EXPECT_THAT(w.Members(), ElementsAre(1, 2));
    try {
        for (int i : w.Filter) {
            // The index counts filter members, now entities 1 and 2. At i = 0 this destroys entity
            // 1, the very member being visited, and leaves only 2.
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
        // Entity 1 dies before the loop reaches it. Its slot is still visited, so loop bodies that
        // can meet such members have to check IsAlive.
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
            // These writes go through the departed member's index. They must land in neither of
            // the newcomer's records, which are checked after the loop.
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
        // Position remains, so the entity survives the removal, and the Get that follows adds a
        // new Velocity record within the same loop.
        w.Entities[0].Del<Velocity>();
        w.Entities[0].Get<Velocity>().X = 3.0f;
        // A record remembered from the start of the loop would be the released one; the filter has
        // to return the one the entity holds now.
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
        // This entity matched and died while the loop was open, so its pending join must come to
        // nothing even though its id is taken again at once.
        passing.Destroy();
        Entity recycled = w.TheWorld.NewEntity(); // same id, new generation
        recycled.Get<Position>().X = 7.0f;
        recycled.Get<Velocity>();
    }
    // The recycled entity appears once, with X = 7, and the one that only passed through not at
    // all.
    EXPECT_THAT(w.Members(), ElementsAre(0, 7));
}

TEST(Filter, ManyRemovalsOutsideALoopAndFreshMembers) {
    MoverWorld w(1000);
    // Destroys the 500 even-numbered entities, half of the filter, with no loop open to delay the
    // removals.
    for (int i = 0; i < 1000; i += 2)
        w.Entities[static_cast<std::size_t>(i)].Destroy();
    EXPECT_EQ(w.Filter.Count(), 500);
    // 600 newcomers outnumber the 500 destroyed, so both recycled and brand-new ids join, and all
    // of them must line up after the odd survivors.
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

// ---- chunk loops ---------------------------------------------------------------------------------

struct Marked {};
using MarkedMovers = EcsFilter<Inc<Position, Marked, Velocity>>;

// What ForEachChunk handed out, flattened: the member index and Position address of every element.
struct ChunkWalk {
    std::vector<int> Indices;
    std::vector<const Position*> Records;
    std::vector<int> Sizes;
};
// Walks the filter by chunks and notes what each call received. The member index of an element is
// the chunk's first index plus its offset, and Velocity is checked on the spot against the address
// Get returns for that index.
template <class F> ChunkWalk WalkChunks(F& filter) {
    ChunkWalk walk;
    filter.ForEachChunk([&](int first, std::span<Position> p, std::span<Velocity> v) {
        EXPECT_EQ(p.size(), v.size());
        walk.Sizes.push_back(static_cast<int>(p.size()));
        for (std::size_t k = 0; k < p.size(); ++k) {
            walk.Indices.push_back(first + static_cast<int>(k));
            walk.Records.push_back(&p[k]);
            EXPECT_EQ(&v[k], &filter.template Get<Velocity>(first + static_cast<int>(k)));
        }
    });
    return walk;
}
// Uses the plain index loop as the reference: the flattened chunks must give the same indices and
// the same record addresses in the same order. The filter must not change between the walk and
// this call, or the addresses no longer compare.
template <class F> void ExpectChunksCoverTheMembersInOrder(F& filter, const ChunkWalk& walk) {
    std::vector<int> indices;
    std::vector<const Position*> records;
    for (int i : filter) {
        indices.push_back(i);
        records.push_back(&filter.template Get<Position>(i));
    }
    EXPECT_EQ(walk.Indices, indices);
    EXPECT_EQ(walk.Records, records);
}

TEST(FilterChunks, CoverEveryMemberOnceInJoinOrderAndSplitWhereRecordsDoNotFollow) {
    struct Case {
        const char* name;
        int movers;
        void (*shape)(MoverWorld&);
        std::vector<int> sizes; // empty: only coverage is checked
    };
    const Case cases[] = {
        {"all together", 8, [](MoverWorld&) {}, {8}},
        {"every third frozen", 9,
         [](MoverWorld& w) {
             // Freezes 0, 3 and 6. The members left are 1, 2, 4, 5, 7 and 8, whose records adjoin
             // only in pairs, hence the sizes 2, 2, 2.
             for (int i = 0; i < 9; i += 3)
                 w.Entities[static_cast<std::size_t>(i)].Get<Frozen>();
         },
         {2, 2, 2}},
        {"a leaver rejoins at the end", 6,
         [](MoverWorld& w) {
             // Entity 2 leaves and returns with its records unmoved, so the join order is 0, 1, 3,
             // 4, 5, 2. That splits into 0-1, 3-5 and 2, hence 2, 3, 1.
             w.Entities[2].Get<Frozen>();
             w.Entities[2].Del<Frozen>();
         },
         {2, 3, 1}},
        {"records reused out of order", 6,
         [](MoverWorld& w) {
             // Two records are freed and taken again. Where the chunks split depends on which
             // freed record goes out first, so no sizes are given.
             w.Entities[1].Destroy();
             w.Entities[4].Destroy();
             for (int i = 0; i < 2; ++i) {
                 Entity e = w.TheWorld.NewEntity();
                 e.Get<Position>().X = 100.0f + static_cast<float>(i);
                 e.Get<Velocity>();
             }
         },
         {}},
        {"past a page of records", 2500, [](MoverWorld&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoverWorld w(c.movers);
        c.shape(w);
        const ChunkWalk walk = WalkChunks(w.Filter);
        ExpectChunksCoverTheMembersInOrder(w.Filter, walk);
        if (!c.sizes.empty()) {
            EXPECT_EQ(walk.Sizes, c.sizes);
        }
        EXPECT_FALSE(w.Filter.IsIterating());
    }

    // Tags in the include list get no span; the chunks are those of the types that hold data.
    MoverWorld w(5);
    // Marked is added after both data types, so each entity joins the second filter here, in
    // creation order.
    for (Entity e : w.Entities)
        e.Get<Marked>();
    auto& marked = w.TheWorld.GetFilter<Inc<Position, Marked, Velocity>>();
    const ChunkWalk walk = WalkChunks(marked);
    ExpectChunksCoverTheMembersInOrder(marked, walk);
    // The filter includes three types but the callback takes two spans, and the tag does not break
    // up the five adjacent records.
    EXPECT_EQ(walk.Sizes, std::vector<int>{5});
}

TEST(FilterChunks, ARecordRemovedInsideTheLoopGoesToNoOtherEntityUntilItEnds) {
    MoverWorld w(4);
    std::vector<Entity> made;
    w.Filter.ForEachChunk([&](int first, std::span<Position> p, std::span<Velocity>) {
        ASSERT_EQ(first, 0);
        ASSERT_EQ(p.size(), 4u);
        // Two kinds of release: entity 1 loses only its Position and lives on with Velocity, while
        // entity 2 is destroyed with both records.
        w.Entities[1].Del<Position>();
        w.Entities[2].Destroy();
        for (int i = 0; i < 2; ++i) { // would take the freed records were they free
            Entity e = w.TheWorld.NewEntity();
            e.Get<Position>().X = 50.0f;
            e.Get<Velocity>();
            made.push_back(e);
        }
        EXPECT_EQ(w.Filter.Count(), 4) << "membership waits for the loop's end";
        // The span still covers all four records. Were a released one already handed to a new
        // entity, that entity's 50 would become 1050.
        for (Position& record : p)
            record.X += 1000.0f; // writes to the two released records must reach nobody
    });
    for (Entity e : made)
        EXPECT_EQ(e.Get<Position>().X, 50.0f);
    // Entities 0 and 3 got their 1000 added, entities 1 and 2 have left, and the two made inside
    // the loop join behind them.
    EXPECT_THAT(w.Members(), ElementsAre(1000, 1003, 50, 50));

    // Once the loop is over the released records are free again, and fresh.
    Entity later = w.TheWorld.NewEntity();
    // The released records were written to after their release, so a 0 here shows that reuse
    // blanks them whatever they held.
    EXPECT_EQ(later.Get<Position>().X, 0.0f);
    Entity again = w.TheWorld.NewEntity();
    EXPECT_EQ(again.Get<Position>().X, 0.0f);
}

TEST(FilterChunks, NestedLoopsAndExceptionsLeaveTheFilterConsistent) {
    MoverWorld w(6);
    int inner = 0;
    w.Filter.ForEachChunk([&](int, std::span<Position>, std::span<Velocity>) {
        w.Entities[0].Get<Frozen>(); // membership changes while the outer loop walks its chunks
        w.Filter.ForEachChunk([&](int, std::span<Position> p, std::span<Velocity>) {
            inner += static_cast<int>(p.size());
        });
    });
    // The six adjacent records form one outer chunk, so the nested walk runs once. Entity 0,
    // frozen just before it, is still counted.
    EXPECT_EQ(inner, 6) << "the nested loop still sees every member once";
    EXPECT_THAT(w.Members(), ElementsAre(1, 2, 3, 4, 5));

    // The callback queues a leave and then throws. The loop must close during unwinding, or the
    // filter would stay frozen and entity 3 would remain listed.
    EXPECT_THROW(w.Filter.ForEachChunk([&](int, std::span<Position>, std::span<Velocity>) {
        w.Entities[3].Get<Frozen>();
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_FALSE(w.Filter.IsIterating());
    EXPECT_THAT(w.Members(), ElementsAre(1, 2, 4, 5));
    // A full walk after the exception confirms that chunks and index loop still agree on the
    // members 1, 2, 4 and 5.
    const ChunkWalk walk = WalkChunks(w.Filter);
    ExpectChunksCoverTheMembersInOrder(w.Filter, walk);
}

} // namespace
