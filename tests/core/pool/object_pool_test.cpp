// ObjectPool: start-up preparation of effect copies, the strict round-robin hand-out, preparing again,
// clearing, the failures (unprepared, zero copies, a copy destroyed elsewhere) and ListIndexOf.
#include "core/pool/object_pool.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/particles/particle_system.h"
#include "fx/effects/light_fade_out.h"
#include "fx/effects/particle_auto_destroy.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Tests a pool that keeps ready-made copies of prefabs and hands them out in rotation. The fixture
// registers two prefabs, an effect and a bare object; the tests make a pool, fill it through its
// Start or through Preload, and check what Spawn returns. Preload, Spawn and Clear are static and
// work on one current pool, so MakePool has to come before them. Copies are looked up by the
// prefab's instance id. Failures show as a null handle, a captured log message or both.
class ObjectPoolTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // An effect: particles on the root, a light on an inactive child.
        effect_ = Prefabs::Register("spark", [] {
            Ref<GameObject> root = GameObject::Create("spark");
            Ref<ParticleSystem> particles = root->AddComponent<ParticleSystem>();
            // One second of emission plus 0.2 seconds of particle life ends at about 1.2 seconds,
            // which is why the playback test can expect the copy back after 1.6 seconds.
            particles->main().SetDuration(1.0f);
            particles->main().SetLoop(false);
            particles->main().SetStartLifetime(0.2f);
            root->AddComponent<ParticleAutoDestroy>();
            Ref<GameObject> light = GameObject::Create("light");
            light->transform().SetParent(&root->transform());
            light->AddComponent<LightFadeOut>();
            // Inactive on purpose: a component search that skips inactive children would miss this
            // light, and its fade-out would keep its destroy setting.
            light->SetActive(false);
            return root;
        });
        plain_ = Prefabs::Register("plain", [] { return GameObject::Create("plain"); });
    }
    void TearDown() override {
        Prefabs::Clear();
        EngineTest::TearDown();
    }

    // A pool whose Awake has run; Start runs on the next frame.
    Ref<ObjectPool> MakePool(std::vector<Ref<Prefab>> prefabs = {}, std::vector<int> counts = {}) {
        Ref<ObjectPool> pool = GameObject::Create("Pool")->AddComponent<ObjectPool>();
        // Awake ran inside AddComponent, so these lists are in place for Start but were still
        // empty during Awake. A count belongs to the prefab at the same index.
        pool->prefabs = std::move(prefabs);
        pool->counts = std::move(counts);
        return pool;
    }

    Ref<Prefab> effect_;
    Ref<Prefab> plain_;
};

TEST_F(ObjectPoolTest, StartPreparesInactiveCopiesThatDeactivateInsteadOfDestroying) {
    Ref<ObjectPool> pool = MakePool({effect_, plain_}, {2, 1});
    pool->hideCopies = true;
    EXPECT_FALSE(ObjectPool::IsReady());
    Engine::RunFrame();
    EXPECT_TRUE(ObjectPool::IsReady());

    const std::vector<Ref<GameObject>>& copies = pool->copies().at(effect_->GetInstanceID());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(pool->copies().at(plain_->GetInstanceID()).size(), 1u);
    for (const Ref<GameObject>& copy : copies) {
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->hideFlags(), HideFlags::HideInHierarchy);
        EXPECT_TRUE(copy->GetComponent<ParticleAutoDestroy>()->deactivateOnly);
        EXPECT_FALSE(copy->GetComponentInChildren<LightFadeOut>(true)->destroyWhenDone)
            << "inactive child too";
    }

    // A spawned copy plays and comes back to the pool instead of being destroyed.
    Ref<GameObject> spawned = ObjectPool::Spawn(effect_, true);
    ASSERT_TRUE(spawned);
    EXPECT_TRUE(spawned->activeSelf());
    Engine::RunSeconds(1.6);
    EXPECT_TRUE(spawned);
    EXPECT_FALSE(spawned->activeSelf());
}

TEST_F(ObjectPoolTest, CopiesAreHandedOutStrictlyInTurn) {
    MakePool();
    ObjectPool::Preload(plain_, 3);
    // Taken by value, so the expected order stays fixed whatever later calls do to the pool's own
    // list.
    const std::vector<Ref<GameObject>> copies = ObjectPool::Instance()->copies().at(plain_->GetInstanceID());
    std::vector<Ref<GameObject>> spawned;
    // Four requests on three copies give 0, 1, 2 and 0 again, which leaves the cursor at 1.
    for (int i = 0; i < 4; ++i)
        spawned.push_back(ObjectPool::Spawn(plain_, false));
    EXPECT_EQ(spawned, (std::vector<Ref<GameObject>>{copies[0], copies[1], copies[2], copies[0]}));
    EXPECT_FALSE(spawned[0]->activeSelf()) << "not activated when not asked";

    // Preparing again appends and keeps the cursor: the next two are copies 1 and 2, then the new ones.
    ObjectPool::Preload(plain_, 2);
    const std::vector<Ref<GameObject>>& all = ObjectPool::Instance()->copies().at(plain_->GetInstanceID());
    ASSERT_EQ(all.size(), 5u);
    for (std::size_t expected : {1u, 2u, 3u, 4u, 0u})
        EXPECT_EQ(ObjectPool::Spawn(plain_, true), all[expected]);
}

TEST_F(ObjectPoolTest, UnpreparedAndEmptyPrefabsGiveNoneWithAnError) {
    MakePool();
    EXPECT_TRUE(ObjectPool::Spawn(plain_, true).IsNull());
    // The error must carry both the prefab's name and its key, since the key is what the pool
    // searches by.
    const std::string key = "(key " + std::to_string(plain_->GetInstanceID()) + ")";
    EXPECT_TRUE(log_->Contains(LogType::Error, "'plain' " + key));

    // Prepared with no copies: the list is empty, there is nothing to index.
    log_->Clear();
    ObjectPool::Preload(plain_, 0);
    EXPECT_TRUE(ObjectPool::Spawn(plain_, true).IsNull());
    EXPECT_TRUE(log_->Contains(LogType::Error, "no copies"));
    // A negative count is accepted and adds nothing, so Spawn still finds an empty list and
    // returns null.
    ObjectPool::Preload(plain_, -2);
    EXPECT_TRUE(ObjectPool::Spawn(plain_, true).IsNull());

    // Clearing a prefab that was never prepared is only a warning that names it.
    ObjectPool::Clear(effect_);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "'spark'"));
    EXPECT_TRUE(ObjectPool::Spawn(Ref<Prefab>(), true).IsNull());
}

TEST_F(ObjectPoolTest, ClearDestroysTheCopiesAndForgetsThePrefab) {
    Ref<ObjectPool> pool = MakePool();
    ObjectPool::Preload(plain_, 2);
    // Taken by value because Clear removes the map entry; a reference to the list would dangle in
    // the loop below.
    const std::vector<Ref<GameObject>> copies = pool->copies().at(plain_->GetInstanceID());
    ObjectPool::Clear(plain_);
    // The handles are checked after a frame, so destruction that is put off until the end of the
    // frame counts too.
    Engine::RunFrame();
    for (const Ref<GameObject>& copy : copies)
        EXPECT_FALSE(copy);
    EXPECT_TRUE(pool->copies().empty());
    // The cursor has to go with the copies, or a later Preload of the same prefab would start from
    // a stale position.
    EXPECT_TRUE(pool->cursors().empty());
    EXPECT_TRUE(ObjectPool::Spawn(plain_, true).IsNull());
}

TEST_F(ObjectPoolTest, ACopyDestroyedOutsideThePoolIsNotHandedOut) {
    Ref<ObjectPool> pool = MakePool();
    ObjectPool::Preload(plain_, 2);
    DestroyImmediate(pool->copies().at(plain_->GetInstanceID())[0]);
    // The turn falls on the dead copy 0: this request gets null and a warning, but the cursor
    // still moves on, so the next request gets copy 1.
    EXPECT_TRUE(ObjectPool::Spawn(plain_, true).IsNull());
    EXPECT_TRUE(log_->Contains(LogType::Warning, "destroyed outside the pool"));
    EXPECT_TRUE(ObjectPool::Spawn(plain_, true)) << "the live copy is still next in turn";
}

TEST_F(ObjectPoolTest, MismatchedCountsPrepareOnlyPrefabsWithACount) {
    Ref<ObjectPool> pool = MakePool({plain_, effect_}, {2});
    Engine::RunFrame();
    EXPECT_TRUE(ObjectPool::IsReady());
    // One map entry, not one copy: the first prefab takes the count of 2, and the second has no
    // count and gets no entry.
    EXPECT_EQ(pool->copies().size(), 1u);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "2 prefabs but 1 counts"));
}

TEST_F(ObjectPoolTest, ASecondPoolReplacesTheFirstWithAWarning) {
    Ref<ObjectPool> first = MakePool();
    Ref<ObjectPool> second = MakePool();
    EXPECT_EQ(ObjectPool::Instance(), second);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "second pool"));
    // Destroying the current pool does not bring the first one back, although that one still
    // exists.
    DestroyImmediate(second->gameObjectRef());
    EXPECT_TRUE(ObjectPool::Instance().IsNull());
    EXPECT_TRUE(ObjectPool::Spawn(plain_, true).IsNull());
    EXPECT_TRUE(log_->Contains(LogType::Error, "without a pool"));
}

TEST_F(ObjectPoolTest, ListIndexOfComparesInstanceIds) {
    Ref<GameObject> a = GameObject::Create("a"), b = GameObject::Create("b"), c = GameObject::Create("c");
    // The null at index 1 and the repeated b at 2 and 3 matter: the first match wins, and
    // searching for a null handle gives -1 rather than 1.
    const std::vector<Ref<GameObject>> list{a, Ref<GameObject>(), b, b};
    EXPECT_EQ(ListIndexOf(list, Ref<GameObject>(b)), 2) << "another handle to the same object";
    EXPECT_EQ(ListIndexOf(list, Ref<Object>(a)), 0);
    EXPECT_EQ(ListIndexOf(list, c), -1);
    EXPECT_EQ(ListIndexOf(list, Ref<GameObject>()), -1);
}

}  // namespace
}  // namespace quorvel
