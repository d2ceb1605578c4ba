/*
 * Checks the object pools: what a push resets, which object a get hands out, and what clearing and
 * disposal take back. The fixtures supply their own creation, one a frame late and able to fail,
 * another that records each new object as active. Counters for creations, pushes and resets then
 * show which path an object took. Pooled objects are parked under the shelf node, whose children
 * reveal what a disposed pool left behind.
 */
#include "game/framework/pools/Pool.h"

#include "engine/tasks/Wait.h"
#include "support/EngineTest.h"

namespace Velmora {
namespace {

enum class EKind { Spark, Smoke };

struct Thing : Component, IPoolObject {
  void OnBeforePushToPool() override { ++resets; }
  Task<> Linger() { co_await WaitSeconds(9); }
  int resets = 0;
};

Ref<Thing> NewThing() { return Node::Create("thing")->AddComponent<Thing>(); }

struct SlowPool : PoolAsync<Thing> {
  using PoolAsync::PoolAsync;
  // Counts the attempt before comparing, so a failed creation also raises made. With limit 4, the
  // fifth attempt gives null.
  Task<Ref<Thing>> Create() override {
    co_await NextFrame();
    co_return ++made <= limit ? NewThing() : nullptr;
  }
  void DisposeObject(Ref<Thing> thing) override { thing->DestroyNode(); }
  int made = 0, limit = 99;
};

template <typename Base>
struct RecordingPool : Base {
  using Base::Base;
  using Base::Create;
  typename Base::Result Create(EKind kind) override {
    const Ref<Thing> thing = NewThing();
    // Recording is left to Create here; Clear can take back a newly made object only if it is
    // recorded as active.
    this->AddActive(kind, thing);
    return this->Ready(thing);
  }
  void Push(EKind kind, Ref<Thing> thing) override {
    ++ownPushes;
    Base::Push(kind, std::move(thing));
  }
  int ownPushes = 0;
};

class PoolTest : public Testing::EngineTest {
 protected:
  Ref<Node> shelf = Node::Create("shelf");
};

TEST_F(PoolTest, PushRecyclesParksAndStacksOnce) {
  SlowPool pool(shelf, 4);
  const Ref<Thing> a = NewThing(), b = NewThing(), lost = NewThing();
  const Lease<Thing> lease = a;
  const Task<> work = a->Linger();
  a->GetNode()->SetLocalPosition({5, 6, 7});

  for (const auto& thing : {a, b, a, lost, Ref<Thing>()}) pool.Push(thing);
  EXPECT_FALSE(lease);
  EXPECT_TRUE(work.IsStopped());
  EXPECT_EQ(a->GetNode()->Parent(), shelf);
  EXPECT_EQ(a->GetNode()->LocalPosition(), Vec3(0));

  lost->DestroyNode();
  // The stack holds a, b, lost from the bottom up. The destroyed lost is skipped, so b comes
  // first; had the second push of a been stacked, a would come before it.
  EXPECT_EQ(pool.Get().Result(), b);
  EXPECT_EQ(pool.Get().Result(), a);
  EXPECT_TRUE(Await(pool.Get()));
  EXPECT_EQ(pool.made, 1);
}

TEST_F(PoolTest, PreloadTopsUpUntilAFailureOrDisposal) {
  SlowPool pool(shelf, 0);
  pool.Push(NewThing());
  pool.Preload(3);
  // Takes the only parked object while the preload is still waiting, so three have to be made to
  // reach 3, not two.
  const Ref<Thing> out = pool.Get().Result();
  Step(9);
  EXPECT_EQ(pool.made, 3);

  pool.limit = 4;
  pool.Preload(9);
  Step(9);
  // Three were parked; the fourth creation succeeds and the fifth gives null, which ends the
  // preload short of 9.
  EXPECT_EQ(pool.GetPoolCount(), 4);

  pool.limit = 99;
  pool.Preload(9);
  // Disposed while a creation is still waiting for its frame: what arrives later must not stay on
  // the shelf.
  pool.Dispose();
  Step(9);
  EXPECT_EQ(shelf->Children(), std::vector{out->GetNode()});
}

TEST_F(PoolTest, ClearTakesBackWhatIsRecordedAndDisposeEndsItAll) {
  RecordingPool<DictionaryComponentPoolAsync<EKind, Thing>> pool(shelf);
  pool.Preload(EKind::Spark, 2);
  const Ref<Thing> reused = pool.Get(EKind::Spark).Result();
  const Ref<Thing> fresh = pool.Get(EKind::Smoke).Result();
  EXPECT_FALSE(pool.ContainsKey(EKind::Smoke));
  // Recorded a second time on purpose, so Clear pushes it twice, yet it is parked once.
  pool.AddActive(EKind::Smoke, fresh);
  pool.Get(EKind::Smoke).Result()->DestroyNode();

  const int pushesBefore = pool.ownPushes;
  pool.Clear();
  pool.Clear();
  // One push for reused and two for fresh. The destroyed object gets none, and the second Clear
  // finds nothing left.
  EXPECT_EQ(pool.ownPushes, pushesBefore + 3);
  EXPECT_EQ(reused->resets, 1);
  EXPECT_EQ(fresh->resets, 2);
  EXPECT_EQ(pool.GetPoolCount(EKind::Spark), 2);
  EXPECT_EQ(pool.GetPoolCount(EKind::Smoke), 1);

  pool.Get(EKind::Spark);
  pool.Dispose();
  EXPECT_EQ(shelf->ChildCount(), 0);
}

TEST_F(PoolTest, ASharedPoolLeavesAReusedObjectWithItsHolder) {
  RecordingPool<SharedPool<EKind, Thing>> pool(shelf);
  pool.Preload(EKind::Spark, 1);
  const Ref<Thing> reused = pool.Get(EKind::Spark), fresh = pool.Get(EKind::Spark);
  const Ref<Thing> recorded = pool.Get(EKind::Smoke);
  const int pushesBefore = pool.ownPushes;
  pool.Clear();
  // It takes the recorded object back with its own push, not a derived pool's.
  EXPECT_EQ(pool.ownPushes, pushesBefore);
  EXPECT_EQ(recorded->resets, 1);
  EXPECT_EQ(pool.GetPoolCount(EKind::Smoke), 1);
  pool.Dispose();
  EXPECT_EQ(reused->resets, 0);
  EXPECT_FALSE(fresh);
}

TEST_F(PoolTest, PlainPoolsMakeTheirOwnObjects) {
  DictionaryPool<EKind, Owner> dictionary;
  dictionary.Preload(EKind::Spark, 2);
  dictionary.Get(EKind::Spark);
  const Ref<Owner> popped = dictionary.Pop(EKind::Spark);
  // Only the popped object is listed: Pop records what it hands out, Get does not.
  EXPECT_EQ(dictionary.ActiveItems().at(EKind::Spark), std::vector{popped});
  EXPECT_THROW(dictionary.Pop(EKind::Spark), std::invalid_argument);

  PoolAsync<EKind, Owner> keyed;
  keyed.Push(EKind::Spark, popped);
  EXPECT_NE(keyed.Get(EKind::Smoke).Result(), popped);
  EXPECT_EQ(keyed.Get(EKind::Spark).Result(), popped);
}

}  // namespace
}  // namespace Velmora
