/*
 * Checks the pools that lend out clones of a prefab and take them back. Get hands over the object
 * at the front of a queue, still inactive, and creates one when the queue is empty; ReturnToPool
 * switches the object off and puts it at the back. The pools differ in what a return resets:
 * garbage blocks and particle effects go back under the pool, while coins stay where they are. The
 * tween engine is advanced by hand, so a return can be placed in the middle of an animation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/tween/TweenEngine.h"
#include "src/game/pools/CoinsPool.h"
#include "src/game/pools/GarbageBlocksPool.h"
#include "src/game/pools/ParticlesPool.h"
#include "src/game/pools/PoolableVisuals.h"

namespace {

using Engine::Core::LogLevel;
using Engine::Core::Quaternion;
using Engine::Core::ScopedLogCapture;
using Engine::Core::Vector3;
using Engine::Scene::GameObject;
using namespace Modules::Quorvel::Pools;

constexpr float Eps = 1e-4f;

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, Eps);
    EXPECT_NEAR(actual.y, expected.y, Eps);
    EXPECT_NEAR(actual.z, expected.z, Eps);
}

struct PoolsTest : ::testing::Test {
    Engine::Scene::Runtime runtime;
    Engine::Tween::TweenEngine tweens{runtime};
    // Created through the runtime in a member initialiser, so it must stay declared after it.
    PoolableVisuals& prefab = runtime.CreateTemplate("Block").AddComponent<PoolableVisuals>();

    // Puts each pool on an object of its own, whose name is the one that appears in the pool's
    // warnings.
    template <class P> P& MakePool(const char* name = "Pool") {
        return runtime.CreateObject(name).AddComponent<P>();
    }
};

TEST_F(PoolsTest, HandsOutInQueueOrderAndTakesBackInReturnOrder) {
    auto& pool = MakePool<GarbageBlocksPool>();
    pool.PrewarmAt(3, prefab, {1.0f, 2.0f, 3.0f});
    ASSERT_EQ(pool.FreeCount(), 3);
    for (Engine::Scene::Transform* child : pool.GetTransform().Children()) {
        EXPECT_FALSE(child->GetGameObject().ActiveSelf());
        ExpectNear(child->Position(), {1.0f, 2.0f, 3.0f});
    }

    std::vector<PoolableVisuals*> out;
    for (int i = 0; i < 3; ++i)
        out.push_back(&pool.Get(prefab));
    // Blocks stay children of the pool when handed out, so the sibling index still shows the order
    // of creation.
    EXPECT_EQ(out[0]->GetTransform().SiblingIndex(), 0u) << "oldest first";
    EXPECT_EQ(out[2]->GetTransform().SiblingIndex(), 2u);
    EXPECT_FALSE(out[0]->GetGameObject().ActiveSelf()) << "handed out inactive";

    // The return order 2, 0, 1 differs from the creation order and from its own reverse, so
    // neither a stack nor a pool sorted by age would pass.
    pool.ReturnToPool(*out[2]);
    pool.ReturnToPool(*out[0]);
    pool.ReturnToPool(*out[1]);
    EXPECT_EQ(&pool.Get(prefab), out[2]);
    EXPECT_EQ(&pool.Get(prefab), out[0]);
    EXPECT_EQ(&pool.Get(prefab), out[1]);
    EXPECT_EQ(pool.CreatedCount(), 3);
}

TEST_F(PoolsTest, AnEmptyPoolGrowsByOneAndWarnsOnceNamingItself) {
    auto& pool = MakePool<CoinsPool>("CoinsPool");
    ScopedLogCapture log;
    PoolableVisuals& first = pool.Get(prefab);
    EXPECT_EQ(pool.FreeCount(), 0);
    EXPECT_EQ(pool.CreatedCount(), 1);
    EXPECT_EQ(first.GetTransform().Parent(), &pool.GetTransform());
    ExpectNear(first.GetTransform().Position(), Vector3::Zero());
    // The first object is still out, so the pool has to grow again, and this second growth must
    // not add another warning.
    PoolableVisuals& second = pool.Get(prefab);
    EXPECT_NE(&first, &second);
    EXPECT_EQ(pool.CreatedCount(), 2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"CoinsPool\""));
}

TEST_F(PoolsTest, PrewarmOnlyTopsUpAndWarnsWhenAlreadyBigEnough) {
    auto& pool = MakePool<GarbageBlocksPool>();
    pool.Prewarm(20, prefab);
    {
        ScopedLogCapture log;
        pool.Prewarm(20, prefab);
        // Asking for 20 with 20 free and asking for 5 both count as big enough, and each call
        // warns, unlike growth on an empty pool.
        pool.Prewarm(5, prefab);
        EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Pool is already big enough!"));
    }
    EXPECT_EQ(pool.FreeCount(), 20);
    PoolableVisuals& taken = pool.Get(prefab);
    pool.Prewarm(25, prefab); // 19 free: 6 more
    EXPECT_EQ(pool.FreeCount(), 25);
    // Prewarming counts free objects and ignores those handed out, so the total is 20 + 6 = 26.
    // The returned block then makes 26 free, as the pool does not trim itself to the requested
    // size.
    EXPECT_EQ(pool.CreatedCount(), 26);
    pool.ReturnToPool(taken);
    EXPECT_EQ(pool.FreeCount(), 26);
}

TEST_F(PoolsTest, ABlockReturnedMidFlightStopsWhereItIsAndIsReset) {
    auto& pool = MakePool<GarbageBlocksPool>();
    // The pool lies away from the origin, so a block that kept its local position, or jumped to
    // the pool, would end up visibly elsewhere.
    pool.GetTransform().SetPosition({0.0f, -10.0f, 0.0f});
    GameObject& carrier = runtime.CreateObject("Carrier");
    // The turned carrier and the scale of 0.5 below give the return something to undo; otherwise
    // the reset checks would pass by themselves.
    carrier.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    PoolableVisuals& block = pool.Get(prefab);
    block.GetGameObject().SetActive(true);
    block.GetTransform().SetParent(&carrier.GetTransform(), false);
    block.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    bool landed = false;
    tweens.CreateSequence()
        .Append(tweens.DoJump(block.GetTransform(), {10.0f, 0.0f, 0.0f}, 4.0f, 1, 1.0f))
        .Join(tweens.DoLocalRotate(block.GetTransform(), {0.0f, 0.0f, 180.0f}, 1.0f))
        .AppendCallback([&landed] { landed = true; });
    // Half of the one-second jump, so the block is in the air and the sequence still has its
    // callback ahead.
    tweens.Update(0.5f);
    const Vector3 midFlight = block.GetTransform().Position();
    ASSERT_GT(midFlight.y, 1.0f) << "the jump is under way";

    pool.ReturnToPool(block);
    // Long enough for the sequence to finish if it were still alive, which would move the block
    // and set landed.
    tweens.Update(1.0f);

    const Engine::Scene::Transform& t = block.GetTransform();
    EXPECT_FALSE(block.GetGameObject().ActiveSelf());
    EXPECT_EQ(t.Parent(), &pool.GetTransform());
    ExpectNear(t.Position(), midFlight);
    ExpectNear(t.LocalScale(), Vector3::One());
    EXPECT_NEAR(Quaternion::Angle(t.Rotation(), Quaternion::Identity()), 0.0f, 0.01f);
    EXPECT_FALSE(landed) << "killed, not completed";
    EXPECT_EQ(tweens.ActiveSequenceCount(), 0);
}

TEST_F(PoolsTest, ACoinKeepsItsPlaceButLosesItsTweens) {
    auto& pool = MakePool<CoinsPool>();
    GameObject& counter = runtime.CreateObject("Counter");
    PoolableVisuals& coin = pool.Get(prefab);
    coin.GetGameObject().SetActive(true);
    coin.GetTransform().SetParent(&counter.GetTransform(), false);
    tweens.DoMove(coin.GetTransform(), {0.0f, 10.0f, 0.0f}, 1.0f);
    tweens.Update(0.5f);
    const Vector3 where = coin.GetTransform().Position();

    pool.ReturnToPool(coin);
    tweens.Update(1.0f);
    EXPECT_FALSE(coin.GetGameObject().ActiveSelf());
    // The coin stays under the counter, where a garbage block would go back to its pool.
    EXPECT_EQ(coin.GetTransform().Parent(), &counter.GetTransform());
    ExpectNear(coin.GetTransform().Position(), where);
    EXPECT_EQ(tweens.ActiveTweenCount(), 0);
}

TEST_F(PoolsTest, ASecondReturnOfTheSameObjectIsRefused) {
    auto& pool = MakePool<GarbageBlocksPool>();
    PoolableVisuals& block = pool.Get(prefab);
    pool.ReturnToPool(block);
    // Capturing starts after the valid return, so the one error counted belongs to the second.
    ScopedLogCapture log;
    pool.ReturnToPool(block);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // A second entry in the queue would let two callers receive the same block.
    EXPECT_EQ(pool.FreeCount(), 1);
    EXPECT_EQ(&pool.Get(prefab), &block);
    EXPECT_EQ(pool.FreeCount(), 0) << "handed out once only";
}

TEST_F(PoolsTest, AParticleEffectIsStoppedAndParkedUnderThePool) {
    auto& pool = MakePool<ParticlesPool>();
    auto& effect = runtime.CreateTemplate("Splash").AddComponent<Engine::Anim::ParticleSystem>();
    GameObject& elsewhere = runtime.CreateObject("Elsewhere");
    Engine::Anim::ParticleSystem& splash = pool.Get(effect);
    // Objects are handed out inactive, so the effect has to be switched on before it can play.
    splash.GetGameObject().SetActive(true);
    splash.GetTransform().SetParent(&elsewhere.GetTransform(), false);
    splash.Play();
    ASSERT_TRUE(splash.IsPlaying());
    pool.ReturnToPool(splash);
    EXPECT_FALSE(splash.IsEmitting());
    EXPECT_EQ(splash.GetTransform().Parent(), &pool.GetTransform());
    EXPECT_FALSE(splash.GetGameObject().ActiveSelf());
    EXPECT_EQ(pool.FreeCount(), 1);
}

TEST_F(PoolsTest, ACopyOfAPoolStartsEmpty) {
    auto& pool = MakePool<CoinsPool>();
    pool.Prewarm(4, prefab);
    // The four children are cloned along with the pool. Had the queue been copied too, the copy
    // would hand out objects that belong to the first pool.
    CoinsPool& copy = runtime.Instantiate(pool);
    EXPECT_EQ(copy.FreeCount(), 0) << "the copy's children are clones, not queued objects";
    EXPECT_EQ(pool.FreeCount(), 4);
}

} // namespace
