// The state hash of a world: the same entities and records hash alike whatever order the pools were
// made in; a changed field, a component more or less, or another entity id hash differently.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/StateHash.h"
#include "engine/ecs/World.h"

namespace {

using Engine::Core::StateHasher;
using Engine::Ecs::World;

struct Mover {
    float Speed = 0.0f;
    std::vector<int> Stops;
    std::optional<double> Target;
    std::deque<std::string> Names;
    int* Borrowed = nullptr; // an address: only whether it is set counts
};
struct Flag {};

std::uint64_t Hash(const World& world) {
    StateHasher hasher;
    world.HashState(hasher);
    return hasher.Value();
}

template <class T> std::uint64_t HashOf(const T& value) {
    StateHasher hasher;
    Engine::Core::HashState(hasher, value);
    return hasher.Value();
}

TEST(StateHash, EveryFieldOfAPlainStructCountsAndAddressesDoNot) {
    int a = 1;
    int b = 2;
    const Mover base{1.5f, {1, 2}, 3.0, {"x"}, &a};
    EXPECT_EQ(HashOf(base), HashOf(Mover{1.5f, {1, 2}, 3.0, {"x"}, &b}));
    EXPECT_EQ(HashOf(Mover{0.0f, {}, {}, {}, nullptr}), HashOf(Mover{-0.0f, {}, {}, {}, nullptr}));
    const Mover changed[] = {
        {1.25f, {1, 2}, 3.0, {"x"}, &a}, {1.5f, {2, 1}, 3.0, {"x"}, &a}, {1.5f, {1, 2, 0}, 3.0, {"x"}, &a},
        {1.5f, {1, 2}, {}, {"x"}, &a},   {1.5f, {1, 2}, 3.0, {"y"}, &a}, {1.5f, {1, 2}, 3.0, {"x"}, nullptr},
    };
    for (const Mover& other : changed)
        EXPECT_NE(HashOf(other), HashOf(base));
}

TEST(StateHash, AWorldHashesItsEntitiesAndRecordsNotItsPoolOrder) {
    auto build = [](World& world, bool flagFirst, float speed) {
        auto e0 = world.NewEntity();
        auto e1 = world.NewEntity();
        if (flagFirst) e1.Get<Flag>();
        e0.Get<Mover>().Speed = speed;
        e1.Get<Mover>().Stops = {4};
        if (!flagFirst) e1.Get<Flag>();
    };
    World a;
    World b;
    World c;
    build(a, true, 2.0f);
    build(b, false, 2.0f);
    build(c, false, 2.5f);
    EXPECT_EQ(Hash(a), Hash(b));
    EXPECT_NE(Hash(a), Hash(c));
    b.GetEntity(1).Del<Flag>();
    EXPECT_NE(Hash(a), Hash(b));
    b.GetEntity(1).Get<Flag>();
    EXPECT_EQ(Hash(a), Hash(b));
    b.GetEntity(0).Destroy(); // a later entity reuses the id with a new generation
    b.NewEntity().Get<Mover>().Speed = 2.0f;
    EXPECT_NE(Hash(a), Hash(b));
}

} // namespace
