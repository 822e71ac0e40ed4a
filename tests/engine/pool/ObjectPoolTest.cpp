/*
 * Runs an object pool inside a real scene and container, with a product that journals its hooks,
 * so that tests can check the order of calls as well as the counts. Copies are made from a
 * template, sleep under a group object, wake when spawned and go back to the group when despawned.
 * Handles tell one life of a reused copy from the next. The journal must be bound before a pool is
 * set up, because each copy receives it by injection.
 */
#include "engine/pool/ObjectPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/pool/Factory.h"
#include "engine/scene/Scene.h"

namespace {

using Journal = std::vector<std::string>;

struct ShotSetup {
    int Power = 0;
};

// The pooled product: notes its lifecycle and the state it sees at each hook.
class Shot : public engine::Component, public engine::IPoolable<ShotSetup> {
  public:
    // The container supplies the journal bound in SetUp. This has to happen before Awake, which
    // writes through _journal without a null check.
    void InjectDependencies(engine::Container& container) override { container.Call(this, &Shot::Construct); }
    void Construct(Journal& journal) { _journal = &journal; }
    void Awake() override { _journal->push_back("Awake"); }
    // The text records whether the object is already active at this moment, which is how the tests
    // pin the order of activation and hook.
    void OnSpawned(const ShotSetup& setup, engine::IObjectPool& pool) override {
        Power = setup.Power;
        Pool = &pool;
        _journal->push_back(std::string("OnSpawned(") +
                            (GetGameObject().IsActiveInHierarchy() ? "active" : "inactive") + ")");
    }
    void OnDespawned() override {
        _journal->push_back(std::string("OnDespawned(") +
                            (GetGameObject().IsActiveInHierarchy() ? "active" : "inactive") + ")");
        // Pool is set only between OnSpawned and OnDespawned, so a sleeping copy does not point at
        // a pool.
        Pool = nullptr;
    }

    int Power = 0;
    engine::IObjectPool* Pool = nullptr;

  private:
    Journal* _journal = nullptr;
};

using ShotPool = engine::ObjectPool<ShotSetup, Shot>;
class ShotFactory : public engine::Factory<ShotSetup, Shot> {
    using Factory::Factory;
};

class ObjectPoolTest : public ::testing::Test {
  protected:
    // Declared before _scene: members are destroyed in reverse order, and the Shots in the scene
    // hold a pointer to this journal.
    Journal _journal;
    engine::LogCapture _log;
    engine::Scene _scene{"Test"};
    engine::Container& _container = engine::Container::CreateFor(_scene);

    void SetUp() override {
        _container.BindInstance(_journal);
        _scene.Awaken();
    }
    static engine::Template ShotTemplate() {
        return {"Shot", [](engine::GameObject& root) { root.AddComponent<Shot>(); }};
    }
    // Binding alone builds nothing; the Resolve call sets the pool up with its initial copies.
    ShotPool& MakePool(size_t initialSize) {
        engine::BindPool<ShotPool>(_container, {ShotTemplate(), initialSize, "Shots"});
        return _container.Resolve<ShotPool>();
    }
};

TEST_F(ObjectPoolTest, SetUpMakesTheInitialCopiesInjectedAndAsleepUnderTheGroup) {
    ShotPool& pool = MakePool(20);
    EXPECT_EQ(pool.Size(), 20u);
    EXPECT_EQ(pool.FreeCount(), 20u);
    engine::GameObject* group = _scene.FindObject("Shots");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(&pool.Group(), group);
    EXPECT_EQ(group->ChildCount(), 20u);
    EXPECT_FALSE(group->Child(0)->IsActiveSelf());
    EXPECT_EQ(group->GetTransform().Position(), engine::Vector3());
    EXPECT_TRUE(_journal.empty());  // nothing wakes before it is spawned
}

// Growth is exact: 20 copies serve the first 20 spawns and the other five calls bring the size to
// 25, with no spare copies.
TEST_F(ObjectPoolTest, GrowsWhenEveryCopyIsInUse) {
    ShotPool& pool = MakePool(20);
    std::vector<Shot*> shots;
    for (int i = 0; i < 25; ++i) {
        shots.push_back(&pool.Spawn({i}));
    }
    EXPECT_EQ(pool.Size(), 25u);
    EXPECT_EQ(pool.ActiveCount(), 25u);
    EXPECT_EQ(pool.Group().ChildCount(), 25u);
    // Each Shot must keep its own number. Had one copy been handed out twice, the earlier entry
    // would show the later Power.
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(shots[static_cast<size_t>(i)]->Power, i);
    }
    // Returning them all and spawning again makes nothing new.
    for (Shot* shot : shots) {
        EXPECT_TRUE(pool.Despawn(*shot));
    }
    for (int i = 0; i < 25; ++i) {
        pool.Spawn({i});
    }
    EXPECT_EQ(pool.Size(), 25u);
}

TEST_F(ObjectPoolTest, SpawnActivatesThenHandsOverTheRecordAndDespawnReturnsUnderTheGroup) {
    ShotPool& pool = MakePool(1);
    Shot& shot = pool.Spawn({7});
    // The copy slept until now, so its first spawn also brings Awake, and OnSpawned comes after
    // activation.
    EXPECT_EQ(_journal, (Journal{"Awake", "OnSpawned(active)"}));
    EXPECT_EQ(shot.Power, 7);
    EXPECT_EQ(shot.Pool, &pool);

    // A spawned copy may be moved anywhere in the scene; despawning has to bring it back to the
    // group from there.
    engine::GameObject& elsewhere = _scene.CreateObject("Track");
    shot.GetGameObject().SetParent(&elsewhere);
    _journal.clear();
    // Goes through the IObjectPool interface with the bare GameObject, the way a product returns
    // itself. OnDespawned still sees an active object; switching off comes after it.
    EXPECT_TRUE(shot.Pool->Despawn(shot.GetGameObject()));
    EXPECT_EQ(_journal, (Journal{"OnDespawned(active)"}));
    EXPECT_FALSE(shot.GetGameObject().IsActiveSelf());
    EXPECT_EQ(shot.GetGameObject().Parent(), &pool.Group());
    EXPECT_EQ(elsewhere.ChildCount(), 0u);
}

// The free copies work as a stack: a goes back, then b, so the next spawn gives b and the one
// after gives a. The third copy is not touched.
TEST_F(ObjectPoolTest, MostRecentlyReturnedCopyIsReusedFirst) {
    ShotPool& pool = MakePool(3);
    Shot& a = pool.Spawn({1});
    Shot& b = pool.Spawn({2});
    pool.Despawn(a);
    pool.Despawn(b);
    EXPECT_EQ(&pool.Spawn({3}), &b);
    EXPECT_EQ(&pool.Spawn({4}), &a);
}

// A pool of one forces the second spawn to reuse the same address, so only the handle's notion of
// a life can tell the two apart.
TEST_F(ObjectPoolTest, StaleHandleNeverReachesTheReusedObject) {
    ShotPool& pool = MakePool(1);
    Shot& first = pool.Spawn({1});
    const engine::PoolHandle<Shot> handle = pool.HandleOf(first);
    EXPECT_EQ(handle.Get(), &first);
    pool.Despawn(first);
    EXPECT_EQ(handle.Get(), nullptr);
    Shot& second = pool.Spawn({2});
    ASSERT_EQ(&second, &first);  // the same object, a new life
    EXPECT_EQ(handle.Get(), nullptr);
    // Despawning through the old handle must do nothing; otherwise its holder would put away a
    // copy that now serves someone else.
    EXPECT_FALSE(pool.Despawn(handle));
    EXPECT_TRUE(second.GetGameObject().IsActiveSelf());
    const engine::PoolHandle<Shot> current = pool.HandleOf(second);
    EXPECT_EQ(current.Get(), &second);
    EXPECT_FALSE(current == handle);
    EXPECT_TRUE(pool.Despawn(current));
    EXPECT_FALSE(pool.HandleOf(second).IsValid());  // not spawned: no handle
}

TEST_F(ObjectPoolTest, HandleOutlivingThePoolIsEmpty) {
    engine::PoolHandle<Shot> handle;
    {
        engine::Scene scene("Short");
        engine::Container& container = engine::Container::CreateFor(scene);
        container.BindInstance(_journal);
        scene.Awaken();
        // The pool is a local declared after the scene, so it goes first, then the container's
        // scene. The handle outlives them all and must answer null without reaching into them.
        ShotPool pool(container, {ShotTemplate(), 1, "Shots"});
        handle = pool.HandleOf(pool.Spawn({1}));
        EXPECT_TRUE(handle.IsValid());
    }
    EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(ObjectPoolTest, DespawningWhatIsNotSpawnedIsRefusedWithALogLine) {
    ShotPool& pool = MakePool(2);
    Shot& shot = pool.Spawn({1});
    EXPECT_TRUE(pool.Despawn(shot));
    _journal.clear();
    EXPECT_FALSE(pool.Despawn(shot));
    engine::GameObject& stranger = _scene.CreateObject("Stranger");
    EXPECT_FALSE(pool.Despawn(stranger));
    EXPECT_TRUE(_journal.empty());  // no second OnDespawned
    // One error line for the second return of the same Shot and one for the stranger.
    EXPECT_EQ(_log.ErrorCount(), 2u);
    EXPECT_TRUE(_log.ContainsFragment("\"Stranger\" is not spawned from this pool"));
    // Still 2: a refused return does not put the copy on the free list twice, which would later
    // give it to two users.
    EXPECT_EQ(pool.FreeCount(), 2u);
}

TEST_F(ObjectPoolTest, FactoryBoundInTheContainerSpawnsFromItsPool) {
    engine::BindPool<ShotPool>(_container, {ShotTemplate(), 2, "Shots"});
    _container.BindSingle<ShotFactory>();
    EXPECT_EQ(_scene.FindObject("Shots"), nullptr);  // set up on first use or at Initialize
    _container.Initialize();
    ASSERT_NE(_scene.FindObject("Shots"), nullptr);
    ShotFactory& factory = _container.Resolve<ShotFactory>();
    Shot& shot = factory.Create({9});
    EXPECT_EQ(shot.Power, 9);
    EXPECT_EQ(&factory.Pool(), &_container.Resolve<ShotPool>());
    EXPECT_EQ(factory.Pool().ActiveCount(), 1u);
}

// A pool kind of its own, bound under its base too.
class TracerPool : public engine::ObjectPool<ShotSetup, Shot> {
  public:
    using ObjectPool::ObjectPool;
};

// The factory asks for ShotPool, though only TracerPool was named in the binding. Both keys must
// lead to one object, so the derived pool is cast to its base before the addresses are compared.
TEST_F(ObjectPoolTest, DerivedPoolIsAlsoBoundUnderItsBase) {
    engine::BindPool<TracerPool>(_container, {ShotTemplate(), 1, "Tracers"});
    _container.BindSingle<ShotFactory>();
    ShotFactory& factory = _container.Resolve<ShotFactory>();
    EXPECT_EQ(&factory.Pool(), static_cast<ShotPool*>(&_container.Resolve<TracerPool>()));
    EXPECT_EQ(factory.Create({1}).GetGameObject().Parent()->Name(), "Tracers");
}

}  // namespace
