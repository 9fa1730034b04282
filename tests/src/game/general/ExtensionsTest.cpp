/*
 * These tests cover a set of static helpers: replacing vector components, linear remapping,
 * searching a vector, and drawing a random entity from an ECS filter. The search functions take
 * the vector by pointer, so a null list is a case of its own and raises ArgumentNullError with the
 * parameter's name. Only the random draw depends on shared state, which is why its test seeds the
 * generator first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/ecs/Ecs.h"
#include "src/game/general/Extensions.h"

namespace {

using Engine::Core::Vector2;
using Engine::Core::Vector3;
using Modules::Quorvel::General::ArgumentNullError;
using Modules::Quorvel::General::Extensions;

TEST(ExtensionsTest, WhereReplacesOnlyTheGivenComponents) {
    const Vector3 p{1, 2, 3};
    // An empty argument keeps the component and an explicit 0 replaces it, so zero is not mistaken
    // for "not given".
    EXPECT_EQ(Extensions::Where(p, {}, 0.0f, {}), Vector3(1, 0, 3));
    EXPECT_EQ(Extensions::Where(p), p);
    EXPECT_EQ(Extensions::Where(p, 7.0f, {}, 9.0f), Vector3(7, 2, 9));
    EXPECT_EQ(Extensions::Where(Vector2{1, 2}, {}, 5.0f), Vector2(1, 5));
}

TEST(ExtensionsTest, RemapIsLinearAndUnclamped) {
    EXPECT_FLOAT_EQ(Extensions::Remap(5, 0, 10, 100, 200), 150.0f);
    // 20 lies at twice the input range, so the result is 100 + 2 * 100 = 300, beyond the output
    // range. The next line does the same below the range: a position of -1 in 0 to -4 gives 4.
    EXPECT_FLOAT_EQ(Extensions::Remap(20, 0, 10, 100, 200), 300.0f);
    EXPECT_FLOAT_EQ(Extensions::Remap(-1, 0, 1, 0, -4), 4.0f);
    EXPECT_FLOAT_EQ(Extensions::Remap(3, 2, 4, 1, 0), 0.5f);
}

TEST(ExtensionsTest, FindIndexAndIndexOfGiveTheFirstMatchOrMinusOne) {
    const std::vector<int> items{4, 8, 15, 16, 8};
    EXPECT_EQ(Extensions::FindIndex<int>(&items, [](const int& i) { return i > 10; }), 2);
    EXPECT_EQ(Extensions::FindIndex<int>(&items, [](const int& i) { return i > 99; }), -1);
    // 8 occurs at indices 1 and 4; the first one wins.
    EXPECT_EQ(Extensions::IndexOf(&items, 8), 1);
    EXPECT_EQ(Extensions::IndexOf(&items, 23), -1);
    const std::vector<std::string> none;
    EXPECT_EQ(Extensions::IndexOf(&none, std::string("a")), -1);
}

TEST(ExtensionsTest, FindIndexNamesTheMissingArgument) {
    const std::vector<int> items{1};
    try {
        // The element type is spelled out because it cannot be deduced from nullptr.
        Extensions::FindIndex<int>(nullptr, [](const int&) { return true; });
        FAIL() << "expected ArgumentNullError";
    } catch (const ArgumentNullError& error) {
        EXPECT_EQ(error.ParamName(), "items");
    }
    try {
        Extensions::FindIndex<int>(&items, {});
        FAIL() << "expected ArgumentNullError";
    } catch (const ArgumentNullError& error) {
        EXPECT_EQ(error.ParamName(), "predicate");
    }
    EXPECT_THROW(Extensions::IndexOf<int>(nullptr, 1), ArgumentNullError);
}

struct Marker {};

TEST(ExtensionsTest, GetRandomEntityDrawsUniformlyAndWalksForwardPastDeadMembers) {
    Engine::Ecs::World world;
    auto& filter = world.GetFilter<Engine::Ecs::Inc<Marker>>();
    // An empty filter gives the null entity rather than an error, so callers have to test for it.
    EXPECT_TRUE(Extensions::GetRandomEntity(filter).IsNull());

    std::vector<Engine::Ecs::Entity> members;
    for (int i = 0; i < 4; ++i) {
        members.push_back(world.NewEntity());
        members.back().Get<Marker>();
    }
    // The seed makes the draws repeatable, so this test cannot fail by chance on one run and pass
    // on the next.
    Engine::Core::ScopedRandomState seeded(7);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(Extensions::GetRandomEntity(filter).Id());
    EXPECT_EQ(seen.size(), 4u) << "every member can be drawn";

    // Inside an iteration destroyed members stay listed; a draw on one moves on to the next alive
    // one and never wraps round to the start.
    for (int i : filter) {
        // One pass is enough: the loop exists only to keep the filter under iteration while
        // members are destroyed.
        if (i != 0) continue;
        members[1].Destroy();
        members[3].Destroy();
        std::set<int> drawn;
        for (int k = 0; k < 200; ++k) {
            const Engine::Ecs::Entity e = Extensions::GetRandomEntity(filter);
            drawn.insert(e.IsNull() ? -1 : e.Id());
        }
        // A draw on index 1 moves on to member 2. A draw on index 3 finds nothing after it and
        // gives the null entity, recorded as -1, even though member 0 is alive.
        EXPECT_EQ(drawn, (std::set<int>{members[0].Id(), members[2].Id(), -1}));
    }
}

} // namespace
