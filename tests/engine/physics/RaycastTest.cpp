// World rays: masks, lengths, the first hit among many, triggers, rays starting inside, huge
// colliders and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace PhysicsTest;

namespace {

// A row of unit boxes along +z at z = 5, 10, 15 on layers 8, 9, 10; a trigger sphere at z = 7.5.
struct Row : PhysicsScene {
    // The unit boxes reach half a unit either side of their centres, so a ray along +z from the
    // origin meets their near faces at 4.5, 9.5 and 14.5, and the zone's sphere from 7 to 8. The
    // distances expected below come from these numbers. The pointers are borrowed from the
    // runtime's objects.
    GameObject* Boxes[3];
    GameObject* Zone;
    Row() {
        for (int i = 0; i < 3; ++i) {
            Boxes[i] = &Add("box" + std::to_string(i), {0, 0, 5.0f * static_cast<float>(i + 1)},
                            PhysicsScene::Box({1, 1, 1}));
            // Add has already attached the collider by now and no Step follows, so the mask cases
            // rely on a query seeing the object's present layer.
            Boxes[i]->SetLayer(8 + i);
        }
        Zone = &Add("zone", {0, 0, 7.5f}, PhysicsScene::Sphere(0.5f, true));
    }
    // Gives the name of the nearest collider the ray meets, or "none". The distance is written
    // only on a hit, so after a miss the caller's value stands.
    std::string First(Vector3 origin, Vector3 direction, float length, LayerMask mask,
                      QueryTriggers triggers = QueryTriggers::UseWorldSetting, float* distance = nullptr) {
        RaycastHit hit;
        if (!World.Raycast(origin, direction, hit, length, mask, triggers)) {
            return "none";
        }
        if (distance != nullptr) {
            *distance = hit.Distance;
        }
        return hit.Collider->Name();
    }
};

} // namespace

TEST(PhysicsRaycast, MasksLengthsAndFirstHits) {
    Row row;
    const Vector3 o{0, 0, 0};
    const Vector3 fwd{0, 0, 1};
    const LayerMask all = LayerMask::Everything();
    struct Case {
        const char* Name;
        Vector3 Origin;
        Vector3 Direction;
        float Length;
        LayerMask Mask;
        std::string Expected;
        float Distance;
    };
    const float inf = PhysicsWorld::Infinity;
    // Distances are world units from the ray's origin, not multiples of the direction: fwd * 7
    // still gives 4.5. A ray that starts inside a collider passes over it, so from z = 10 looking
    // back the zone's far side at z = 8 gives 2.0, while a start exactly on box0's face counts as
    // a hit at 0. The ray at x = 0.6 misses because boxes and sphere end at x = 0.5.
    const std::vector<Case> cases = {
        {"nearest of all", o, fwd, inf, all, "box0", 4.5f},
        {"direction need not be unit", o, fwd * 7.0f, inf, all, "box0", 4.5f},
        {"mask skips the nearer box", o, fwd, inf, LayerMask::FromLayer(9), "box1", 9.5f},
        {"mask of two layers", o, fwd, inf, LayerMask::FromLayer(10) | LayerMask::FromLayer(9), "box1", 9.5f},
        {"trigger before box1", o, fwd, inf, ~LayerMask::FromLayer(8), "zone", 7.0f},
        {"length short of everything", o, fwd, 4.4f, all, "none", 0},
        {"length reaching exactly", o, fwd, 4.5f, all, "box0", 4.5f},
        {"backwards", {0, 0, 20}, -fwd, inf, all, "box2", 4.5f},
        {"from between boxes", {0, 0, 12}, fwd, inf, all, "box2", 2.5f},
        {"from inside box1: the next one", {0, 0, 10}, fwd, inf, all, "box2", 4.5f},
        {"from inside, looking back", {0, 0, 10}, -fwd, inf, all, "zone", 2.0f},
        {"from box0's face inwards", {0, 0, 4.5f}, fwd, inf, all, "box0", 0.0f},
        {"sideways into box1", {-9, 0.25f, 10}, {1, 0, 0}, inf, all, "box1", 8.5f},
        {"passing beside", {0.6f, 0, 0}, fwd, inf, all, "none", 0},
        {"nothing selected", o, fwd, inf, LayerMask::Nothing(), "none", 0},
    };
    for (const Case& c : cases) {
        // A value no hit can give; it stays in place for the "none" cases, which is why the
        // distance is compared only when a hit is expected.
        float distance = -1;
        EXPECT_EQ(
            row.First(c.Origin, c.Direction, c.Length, c.Mask, QueryTriggers::UseWorldSetting, &distance),
            c.Expected)
            << c.Name;
        if (c.Expected != "none") {
            EXPECT_NEAR(distance, c.Distance, 1e-4f) << c.Name;
        }
    }
}

TEST(PhysicsRaycast, TriggersAreHitUnlessTheQueryOrTheWorldSaysNo) {
    Row row;
    // With box0 masked out, the zone at 7 is nearest and box1 at 9.5 comes next, so the name alone
    // tells whether triggers were counted.
    const LayerMask noBox0 = ~LayerMask::FromLayer(8);
    EXPECT_EQ(row.First({}, {0, 0, 1}, PhysicsWorld::Infinity, noBox0), "zone");
    EXPECT_EQ(row.First({}, {0, 0, 1}, PhysicsWorld::Infinity, noBox0, QueryTriggers::Ignore), "box1");
    // The world setting decides only for queries that pass UseWorldSetting, First's default;
    // Ignore and Collide override it in either direction.
    row.World.Settings().QueriesHitTriggers = false;
    EXPECT_EQ(row.First({}, {0, 0, 1}, PhysicsWorld::Infinity, noBox0), "box1");
    EXPECT_EQ(row.First({}, {0, 0, 1}, PhysicsWorld::Infinity, noBox0, QueryTriggers::Collide), "zone");
}

TEST(PhysicsRaycast, DefaultMaskSkipsTheIgnoreRaycastLayer) {
    Row row;
    // box0 stays in the ray's path, so getting the zone behind it shows that the mask used when
    // none is passed leaves this layer out.
    row.Boxes[0]->SetLayer(IgnoreRaycastLayer);
    RaycastHit hit;
    ASSERT_TRUE(row.World.Raycast({}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.Collider->Name(), "zone");
}

TEST(PhysicsRaycast, RaycastAllListsEveryHitNearestFirst) {
    Row row;
    std::vector<RaycastHit> hits;
    // The return value is the number of hits. They lie at 4.5, 7, 9.5 and 14.5, which fixes the
    // order of names expected below.
    ASSERT_EQ(row.World.RaycastAll({0, 0, 0}, {0, 0, 1}, hits), 4u);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits) {
        names.push_back(h.Collider->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"box0", "zone", "box1", "box2"}));
    // The same vector is passed again while it still holds four hits, and the count is of this
    // query alone. Within 8 units lie box0 at 4.5 and the zone at 7, and the zone is ignored as a
    // trigger; box1 at 9.5 is out of reach.
    EXPECT_EQ(row.World.RaycastAll({0, 0, 0}, {0, 0, 1}, hits, 8.0f, LayerMask::Everything(),
                                   QueryTriggers::Ignore),
              1u);
    EXPECT_EQ(row.World.RaycastAll({0, 0, 0}, {0, 0, 0}, hits), 0u);
}

TEST(PhysicsRaycast, HugeCollidersAndFarOriginsAreHit) {
    PhysicsScene s;
    for (int i = 0; i < 20; ++i) {
        s.Add("pebble" + std::to_string(i), {static_cast<float>(i), 0.5f, 0}, PhysicsScene::Sphere(0.2f));
    }
    // One unit thick around y = -1, so the top face is at y = -0.5. The downward rays below are
    // measured against that height.
    GameObject& ground =
        s.Add("ground", {0, -1, 0}, PhysicsScene::Box({2000, 1, 2000})); // spans far more than 512 cells
    ground.SetLayer(11);
    s.World.Step();
    RaycastHit hit;
    ASSERT_TRUE(s.World.Raycast({700, 12, -300}, {0, -1, 0}, hit, 20.0f, LayerMask::FromLayer(11)));
    EXPECT_EQ(hit.Collider->Name(), "ground");
    // From y = 12 down to the top at -0.5. The ray comes down at x = 700, z = -300, far from the
    // pebbles but inside the ground's 1000 units to each side.
    EXPECT_NEAR(hit.Distance, 12.5f, 1e-4f);
    EXPECT_TRUE(Vector3::Approximately(hit.Normal, {0, 1, 0}));
    // A pebble far from the origin, reached from far outside everything.
    ASSERT_TRUE(
        s.World.Raycast({-5000, 0.5f, 0}, {1, 0, 0}, hit, PhysicsWorld::Infinity, ~LayerMask::FromLayer(11)));
    EXPECT_EQ(hit.Collider->Name(), "pebble0");
    // pebble0 sits at x = 0 with radius 0.2, so its near side is at -0.2. The tolerance is wider
    // than elsewhere because floats near 5000 are about 0.0005 apart, too coarse for 1e-4.
    EXPECT_NEAR(hit.Distance, 4999.8f, 0.01f);
    // Grounding in the game: 10 units down from 2 above, against the ground layer only.
    EXPECT_TRUE(s.World.Raycast({3, 2 - 0.5f + 8.0f, 3}, {0, -1, 0}, 10.0f, LayerMask::FromLayer(11)));
    // Starting at y = 12.5, ten units end at 2.5, well above the ground. The ray before it starts
    // at 9.5 and ends exactly on the top at -0.5, so a hit at full length still counts.
    EXPECT_FALSE(s.World.Raycast({3, 2 - 0.5f + 11.0f, 3}, {0, -1, 0}, 10.0f, LayerMask::FromLayer(11)));
}

TEST(PhysicsRaycast, BadRaysHitNothing) {
    Row row;
    // NaN makes every ordered comparison false, so a check such as length < 0 does not catch it;
    // origin, direction and length are each tried with one.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(row.World.Raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(row.World.Raycast({0, 0, 0}, {0, nan, 1}));
    EXPECT_FALSE(row.World.Raycast({nan, 0, 0}, {0, 0, 1}));
    EXPECT_FALSE(row.World.Raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
    EXPECT_FALSE(row.World.Raycast({0, 0, 0}, {0, 0, 1}, nan));
    // The same ray with good values does hit, which shows that the misses above come from the
    // input and not from an empty scene.
    EXPECT_TRUE(row.World.Raycast({0, 0, 0}, {0, 0, 1}));
}

TEST(PhysicsRaycast, SeesPosesOfTheLastSync) {
    Row row;
    // Moving a transform does not by itself move the collider that queries see. The near face goes
    // from 4.5 to 1.5, but the old distance is reported until SyncTransforms runs.
    row.Boxes[0]->GetTransform().SetPosition({0, 0, 2});
    EXPECT_EQ(row.First({}, {0, 0, 1}, PhysicsWorld::Infinity, LayerMask::Everything()), "box0");
    float distance = 0;
    row.First({}, {0, 0, 1}, PhysicsWorld::Infinity, LayerMask::Everything(), QueryTriggers::UseWorldSetting,
              &distance);
    EXPECT_NEAR(distance, 4.5f, 1e-4f) << "not moved yet";
    row.World.SyncTransforms();
    row.First({}, {0, 0, 1}, PhysicsWorld::Infinity, LayerMask::Everything(), QueryTriggers::UseWorldSetting,
              &distance);
    EXPECT_NEAR(distance, 1.5f, 1e-4f);
    // A collider that joins is placed at once.
    GameObject& late = row.Add("late", {0, 0, 0.75f}, PhysicsScene::Box({0.5f, 0.5f, 0.5f}));
    (void)late;
    // The new box spans z = 0.5 to 1, in front of box0's face at 1.5, and it is found with neither
    // a Step nor a sync after Add.
    EXPECT_EQ(row.First({}, {0, 0, 1}, PhysicsWorld::Infinity, LayerMask::Everything()), "late");
}

TEST(PhysicsRaycast, FindsCollidersThatMovedWithinTheirCells) {
    // A ray that passes where a collider was never filed, only moved to without changing cells.
    PhysicsScene s;
    s.World.Settings().CellSize = 1.0f;
    GameObject& ball = s.Add("ball", {0.5f, 0.3f, 0.5f}, PhysicsScene::Sphere(0.25f));
    // Files the ball at its first place, with bounds y 0.05 to 0.55. Without this step the later
    // move would be a first placement, not a move inside a cell.
    s.World.Step();
    ball.GetTransform().SetPosition({0.5f, 0.7f, 0.5f}); // bounds y 0.45..0.95: still cell 0
    s.World.Step();
    RaycastHit hit;
    // At y = 0.8 the ray passes above the old bounds and through the new ones, so a hit needs the
    // moved bounds even though the cell is unchanged.
    ASSERT_TRUE(s.World.Raycast({-10, 0.8f, 0.5f}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.Collider->Name(), "ball");
}
