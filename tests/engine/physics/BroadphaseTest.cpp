// The grid must find exactly what testing every pair and every collider finds: random scenes of
// every shape, turned and scaled, with bodies, layers and huge colliders, under several cell sizes,
// before and after everything moves.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace PhysicsTest;
namespace Geo = Engine::Physics::Geometry;

namespace {

// Checks the world's contacts and rays against brute force over random scenes, then the choice of
// cell size and the grid's centre ranges on their own. RandomScene builds colliders from a seed
// and works out the expected answers by asking Geometry about them one by one, with no grid. Those
// answers come from the current transforms, while the world takes in moves at Step, so a test must
// step after moving anything and before comparing. Construction, placing and rays all draw from
// one generator, so an added draw changes everything after it.
struct RandomScene {
    Runtime Rt;
    // Declared after Rt, which it is built from, so it is also destroyed first.
    PhysicsWorld World{Rt};
    std::vector<Collider*> Colliders;
    // Runs parallel to Colliders: entry i says whether the object of Colliders[i] was given a
    // Rigidbody.
    std::vector<bool> HasBody;
    std::mt19937 Rng;

    explicit RandomScene(unsigned seed, int count) : Rng(seed) {
        std::uniform_real_distribution<float> size(0.1f, 2.5f);
        std::uniform_real_distribution<float> scale(0.5f, 2.0f);
        std::uniform_int_distribution<int> pick(0, 9);
        for (int i = 0; i < count; ++i) {
            GameObject& o = Rt.CreateObject(std::to_string(i)); // (g++ 12 warns falsely on "o" + to_string)
            o.SetLayer(pick(Rng) % 4);
            Place(o);
            o.GetTransform().SetLocalScale({scale(Rng), scale(Rng), scale(Rng)});
            const bool body = pick(Rng) < 3;
            if (body) {
                o.AddComponent<Rigidbody>();
            }
            ColliderDesc desc;
            desc.Shape = static_cast<ShapeType>(pick(Rng) % 3);
            desc.Radius = size(Rng) * 0.5f;
            desc.Size = {size(Rng), size(Rng), size(Rng)};
            desc.Height = size(Rng) * 2.0f;
            desc.Direction = static_cast<CapsuleDirection>(pick(Rng) % 3);
            desc.Center = {size(Rng) - 1.0f, 0, 0};
            desc.IsTrigger = pick(Rng) < 5;
            // With 400 colliders these are numbers 0, 97, 194, 291 and 388; after scaling by 0.5
            // to 2 each is 30 to 120 wide, against a field of 30.
            if (i % 97 == 0) {
                desc.Shape = ShapeType::Box; // a few spanning far more cells than most
                desc.Size = {60, 0.5f, 60};
            }
            Colliders.push_back(&AddCollider(o, desc));
            HasBody.push_back(body);
        }
        // Sets ten layer pairs, a layer with itself included; each collides with a chance of 8 in
        // 10.
        for (int a = 0; a < 4; ++a) {
            for (int b = a; b < 4; ++b) {
                World.LayerMatrix().SetCollides(a, b, pick(Rng) < 8);
            }
        }
    }

    // Leaves the scale alone, so colliders placed again keep their size. Heights stay within 4.5
    // of zero, which crowds the scene enough for contacts.
    void Place(GameObject& o) {
        std::uniform_real_distribution<float> pos(-15.0f, 15.0f);
        std::uniform_real_distribution<float> angle(0.0f, 360.0f);
        o.GetTransform().SetPosition({pos(Rng), pos(Rng) * 0.3f, pos(Rng)});
        o.GetTransform().SetRotation(Quaternion::Euler(angle(Rng), angle(Rng), angle(Rng)));
    }

    // Applies three conditions to every pair: a body on either side unless static pairs are
    // reported, layers that collide, and shapes that intersect. Pairs are stored with the lower
    // index first, as ExpectContactsMatch looks them up.
    std::set<std::pair<std::size_t, std::size_t>> ExpectedPairs() const {
        std::set<std::pair<std::size_t, std::size_t>> pairs;
        for (std::size_t i = 0; i < Colliders.size(); ++i) {
            for (std::size_t j = i + 1; j < Colliders.size(); ++j) {
                if (!HasBody[i] && !HasBody[j] && !World.Settings().ReportStaticPairs) {
                    continue;
                }
                if (!World.LayerMatrix().Collides(Colliders[i]->GetGameObject().Layer(),
                                                  Colliders[j]->GetGameObject().Layer())) {
                    continue;
                }
                if (Geo::Intersect(Colliders[i]->WorldShape(), Colliders[j]->WorldShape())) {
                    pairs.insert({i, j});
                }
            }
        }
        return pairs;
    }

    // The count alone would miss one lost pair balanced by one false pair, so each pair is asked
    // for as well. Mismatches are summed into one check, since 400 colliders make 79,800 pairs.
    void ExpectContactsMatch(const std::string& what) {
        const auto expected = ExpectedPairs();
        EXPECT_EQ(World.ContactCount(), expected.size()) << what;
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < Colliders.size(); ++i) {
            for (std::size_t j = i + 1; j < Colliders.size(); ++j) {
                if (World.AreInContact(*Colliders[i], *Colliders[j]) != (expected.count({i, j}) != 0)) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0u) << what;
    }

    // Finds the nearest and second nearest hit by trying every collider, then compares the world's
    // single answer with them.
    void ExpectRaysMatch(const std::string& what) {
        std::uniform_real_distribution<float> pos(-25.0f, 25.0f);
        std::uniform_real_distribution<float> dir(-1.0f, 1.0f);
        std::uniform_int_distribution<int> pick(0, 15);
        int hits = 0;
        for (int r = 0; r < 300; ++r) {
            const Vector3 origin{pos(Rng), pos(Rng), pos(Rng)};
            Vector3 direction{dir(Rng), dir(Rng), dir(Rng)};
            if (direction.SqrMagnitude() < 1e-4f) {
                continue;
            }
            // Every fifth ray runs straight down, with two zero components, a case random
            // directions hardly ever give.
            if (r % 5 == 0) {
                direction = {0, -1, 0};
            }
            // A third of the rays have no limit; the others reach 5 to 50.
            const float length =
                r % 3 == 0 ? PhysicsWorld::Infinity : 5.0f + static_cast<float>(pick(Rng)) * 3.0f;
            // The low four bits cover layers 0 to 3, all that the scene uses: 5 admits layers 0
            // and 2, and 0 admits none, so that ray must miss.
            const LayerMask mask(static_cast<std::uint32_t>(pick(Rng)));
            const Vector3 unit = direction.Normalized();
            float best = PhysicsWorld::Infinity;
            float second = PhysicsWorld::Infinity;
            const Collider* bestCollider = nullptr;
            for (const Collider* c : Colliders) {
                Geo::RayHit h;
                if (mask.Contains(c->GetGameObject().Layer()) &&
                    Geo::Raycast(c->WorldShape(), origin, unit, length, h)) {
                    // A new best pushes the old one into second: distances 6, 4, 5 end as best 4
                    // and second 5.
                    if (h.Distance < best) {
                        second = best;
                        best = h.Distance;
                        bestCollider = c;
                    } else if (h.Distance < second) {
                        second = h.Distance;
                    }
                }
            }
            RaycastHit hit;
            // Gets the direction unnormalized, while the expected distances run along the unit
            // vector, so this also checks that Distance is in world units.
            const bool found = World.Raycast(origin, direction, hit, length, mask);
            ASSERT_EQ(found, bestCollider != nullptr) << what << ", ray " << r;
            if (found) {
                ++hits;
                EXPECT_NEAR(hit.Distance, best, 1e-3f) << what << ", ray " << r;
                // When two hits lie within 1e-3 of each other, rounding may put either first, so
                // only the distance is checked. With a single hit, second is still Infinity and
                // the collider is compared.
                if (second - best > 1e-3f) {
                    EXPECT_EQ(hit.Collider, bestCollider) << what << ", ray " << r;
                }
            }
        }
        EXPECT_GT(hits, 30) << what << ": the rays should hit something often";
    }
};

} // namespace

TEST(PhysicsBroadphase, FindsWhatTestingEveryPairFinds) {
    struct Setting {
        const char* Name;
        float CellSize;
        bool StaticPairs;
    };
    for (const Setting& setting :
         {Setting{"cells from the colliders", 0.0f, false}, Setting{"every pair reported", 0.0f, true},
          Setting{"tiny cells", 0.05f, true}, Setting{"one huge cell", 100.0f, false}}) {
        // The same seed for each setting, so the same colliders are searched and only the cells
        // and the static pairs differ.
        RandomScene scene(7u, 400);
        scene.World.Settings().CellSize = setting.CellSize;
        scene.World.Settings().ReportStaticPairs = setting.StaticPairs;
        scene.World.Step();
        ASSERT_GT(scene.World.ContactCount(), 20u) << setting.Name << ": the scene should be crowded";
        scene.ExpectContactsMatch(std::string(setting.Name) + ", first step");
        scene.ExpectRaysMatch(std::string(setting.Name) + ", first step");
        // Everything shifts a little (mostly staying in its cells), then everything moves far.
        std::uniform_real_distribution<float> jitter(-0.08f, 0.08f);
        for (Collider* c : scene.Colliders) {
            auto& t = c->GetGameObject().GetTransform();
            // Up to 0.08 per axis is slight for a cell of 100 but can cross a cell of 0.05, so the
            // settings cover both staying in a cell and leaving it.
            t.SetPosition(t.Position() + Vector3{jitter(scene.Rng), jitter(scene.Rng), jitter(scene.Rng)});
        }
        scene.World.Step();
        scene.ExpectContactsMatch(std::string(setting.Name) + ", after small moves");
        scene.ExpectRaysMatch(std::string(setting.Name) + ", after small moves");
        for (std::size_t i = 0; i < scene.Colliders.size(); ++i) {
            scene.Place(scene.Colliders[i]->GetGameObject());
        }
        scene.World.Step();
        scene.ExpectContactsMatch(std::string(setting.Name) + ", after moving");
        scene.ExpectRaysMatch(std::string(setting.Name) + ", after moving");
    }
}

TEST(PhysicsBroadphase, CellSizeFollowsTheColliders) {
    PhysicsScene s;
    for (int i = 0; i < 50; ++i) {
        s.Add("small" + std::to_string(i), {static_cast<float>(i), 0, 0}, PhysicsScene::Sphere(0.25f));
    }
    s.World.Step();
    // Fifty spheres of diameter 0.5 have a median size of 0.5, hence 1.
    EXPECT_NEAR(s.World.CellSize(), 1.0f, 1e-5f) << "twice the median size";
    for (int i = 0; i < 100; ++i) {
        s.Add("big" + std::to_string(i), {static_cast<float>(i) * 10.0f, 20, 0},
              PhysicsScene::Box({4, 4, 4}));
    }
    s.World.Step();
    // The 100 boxes of size 4 outnumber the 50 spheres, moving the median to 4 and the cell to 8.
    EXPECT_NEAR(s.World.CellSize(), 8.0f, 1e-5f) << "chosen again once the count doubled";
    s.World.Settings().CellSize = 3.0f;
    s.World.Step();
    EXPECT_EQ(s.World.CellSize(), 3.0f);
    // The ray starts at y 10, below the boxes at y 20, so only the sphere at (5, 0, 0) can stop
    // it: colliders must still be found after the cells change size.
    EXPECT_TRUE(s.World.Raycast({5, 10, 0}, {0, -1, 0}, 20.0f, LayerMask::Everything()));
}

TEST(PhysicsBroadphase, CentresKeepingCellsAreExact) {
    // A lean sphere skips the grid while its centre stays between these two: they must be the
    // last centres with the same cells, to the float, or a sphere touching a new cell would not be
    // filed there (and one that left a cell would still be).
    std::mt19937 rng(11u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const float cell : {0.05f, 1.0f, 1.2f, 7.5f}) {
        UniformGrid grid;
        grid.Reset(cell);
        // Gives the cells of a sphere's two faces along one axis; equal pairs mean the same span
        // of cells on that axis.
        auto cells = [&](float centre, float r) {
            return std::pair{grid.CoordinateOf(centre - r), grid.CoordinateOf(centre + r)};
        };
        std::vector<std::pair<float, float>> spheres; // centre, radius
        // Radius 0 puts both faces on the centre; a radius of one cell puts the centre and both
        // faces on boundaries together, up to rounding.
        for (const float r : {0.0f, 0.3f * cell, cell, 2.5f * cell}) {
            for (const int n : {0, 1, -1, 7, -300}) {
                // Faces exactly on a cell boundary, and a centre exactly on one.
                spheres.push_back({grid.CellStart(n) + r, r});
                spheres.push_back({grid.CellStart(n) - r, r});
                spheres.push_back({grid.CellStart(n), r});
            }
        }
        for (int i = 0; i < 300; ++i) {
            // Every third centre lies up to 1000 cells out, where floats are coarser and rounding
            // in centre - r and centre + r matters more.
            const float scale = i % 3 == 0 ? 1000.0f : 3.0f;
            spheres.push_back({(unit(rng) * 2.0f - 1.0f) * scale * cell, unit(rng) * 2.0f * cell});
        }
        for (const auto& [centre, r] : spheres) {
            const auto [lowest, highest] = grid.CentresKeepingCells(centre, r);
            const auto expected = cells(centre, r);
            ASSERT_LE(lowest, centre) << "cell " << cell << ", centre " << centre << ", radius " << r;
            ASSERT_GE(highest, centre) << "cell " << cell << ", centre " << centre << ", radius " << r;
            EXPECT_EQ(cells(lowest, r), expected) << "cell " << cell << ", centre " << centre << ", radius " << r;
            EXPECT_EQ(cells(highest, r), expected) << "cell " << cell << ", centre " << centre << ", radius " << r;
            // With the equality checks above, this pins each end exactly: the end itself keeps the
            // cells, and the very next float outwards, which nextafter gives, does not.
            EXPECT_NE(cells(std::nextafter(lowest, -1e30f), r), expected)
                << "cell " << cell << ", centre " << centre << ", radius " << r << ": the low end is not the last";
            EXPECT_NE(cells(std::nextafter(highest, 1e30f), r), expected)
                << "cell " << cell << ", centre " << centre << ", radius " << r << ": the high end is not the last";
        }
    }
}

