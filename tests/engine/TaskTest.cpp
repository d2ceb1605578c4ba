/*
 * Checks how coroutine tasks live and die with the objects that own them, and how timers and
 * signals behave when their callbacks destroy things. An Actor's tasks write words to a trace, and
 * the tests compare that trace after stepping frames. The trace is a shared pointer, so a test can
 * copy it and read it after the actor is gone.
 */
#include <gmock/gmock.h>

#include "base/ScopeGuard.h"
#include "engine/lifetime/Signal.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Wait.h"
#include "support/EngineTest.h"

namespace Velmora {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using TaskTest = Testing::EngineTest;
using Trace = std::shared_ptr<std::vector<std::string>>;

// Takes its arguments by value, since they must live in the coroutine frame across the wait.
Task<> FreeWait(Trace trace, std::string word, double seconds) {
  co_await WaitSeconds(seconds);
  trace->push_back(word);
}

class Actor : public Component {
 public:
  Task<int> Work(double seconds) {
    // Writes to the heap through `this`: the sanitizers see it if the frame outlives the object.
    const ScopeGuard leave([this] { trace->push_back("left"); });
    co_await WaitSeconds(seconds);
    trace->push_back("worked");
    co_return 7;
  }

  // If `other` is stopped there is no value to resume with, so this task stops too and writes
  // nothing. Survive goes through Outcome instead and resumes with an empty result.
  Task<> Follow(Task<int> other) { trace->push_back(std::to_string(co_await other)); }

  Task<> Survive(Task<int> other) {
    trace->push_back((co_await Outcome(other)) ? "value" : "none");
  }

  Task<> DestroySelf(bool waitsAfterwards) {
    co_await NextFrame();
    DestroyNode();
    // Still reads a member after the node was destroyed: the object has to stay usable until this
    // coroutine suspends or ends.
    trace->push_back("ran on");
    if (waitsAfterwards) co_await NextFrame();
    trace->push_back("ended");
  }

  Task<int> Fail() {
    co_await NextFrame();
    throw std::runtime_error("out of stars");
  }

  Task<> Catch() {
    try {
      co_await Fail();
    } catch (const std::runtime_error&) {
      trace->push_back("caught");
    }
  }

  Task<> StartFreeTasks() {
    FreeWait(trace, "own", 1);
    // Spawned for the owner that Run() returns, this wait does not end with the actor, unlike the
    // one started just above.
    Spawn(Owner::Run(), [this] { return FreeWait(trace, "shared", 1); });
    co_return;
  }

  Routine Patrol() { co_await FreeWait(trace, "patrolled", 1); }

  Trace trace = std::make_shared<std::vector<std::string>>();
};

Ref<Actor> MakeActor(Ref<Node> parent = nullptr) {
  return Node::Create("actor", parent)->AddComponent<Actor>();
}

TEST_F(TaskTest, WaitsLastAFrameAtLeastAndResumeInOrder) {
  const Trace trace = MakeActor()->trace;
  FreeWait(trace, "half a second", 0.5);
  FreeWait(trace, "first", 0);
  FreeWait(trace, "second", 0);
  EXPECT_THAT(*trace, IsEmpty());
  // Half a second is 30 frames at 60 a second, so after 29 only the two zero waits are done. Even
  // those had to wait for a frame.
  Step(29);
  EXPECT_THAT(*trace, ElementsAre("first", "second"));
  Step();
  EXPECT_EQ(trace->back(), "half a second");
}

TEST_F(TaskTest, DestroyingAParentStopsTheWaitAndWhoeverAwaitsIt) {
  const Ref<Node> parent = Node::Create("parent");
  const Ref<Actor> worker = MakeActor(parent);
  const Ref<Actor> watcher = MakeActor();
  // Copied before the destruction, because going through a dead Ref throws DeadReference.
  const Trace workerTrace = worker->trace;
  const Task<int> work = worker->Work(1);
  const Task<> follower = watcher->Follow(work);
  watcher->Survive(work);

  parent->Destroy();
  EXPECT_FALSE(worker);
  EXPECT_THROW(worker->Work(1), DeadReference);
  RunFor(2);
  EXPECT_THAT(*workerTrace, ElementsAre("left"));
  EXPECT_THAT(*watcher->trace, ElementsAre("none"));
  EXPECT_TRUE(follower.IsStopped());
  // Awaiting a task that has already stopped stops the new awaiter at once, without a step.
  EXPECT_TRUE(watcher->Follow(work).IsStopped());
  EXPECT_EQ(TaskState::AliveCount(), 0);
}

TEST_F(TaskTest, ATaskThatDestroysItsOwnerRunsToItsNextWait) {
  for (const bool waits : {true, false}) {
    const Ref<Actor> actor = MakeActor();
    const Trace trace = actor->trace;
    const Task<> task = actor->DestroySelf(waits);
    Step(3);
    EXPECT_EQ(trace->back(), waits ? "ran on" : "ended");
    // A task that waits again is stopped at that wait; one that runs to its end counts as
    // finished.
    EXPECT_EQ(task.IsStopped(), waits);
  }
  EXPECT_EQ(Scene::NodeCount(), 0);
}

TEST_F(TaskTest, AnExceptionReachesTheAwaiterOrEndsOnlyItsTask) {
  Testing::ExpectError("[Actor] Exception: out of stars");
  const Ref<Actor> actor = MakeActor();
  // Nobody awaits this one, so its exception is logged as the expected error. Catch awaits a
  // failing task of its own, and the actor can still do work afterwards.
  actor->Fail();
  actor->Catch();
  EXPECT_EQ(Await(actor->Work(0.1)), 7);
  EXPECT_THAT(*actor->trace, ElementsAre("caught", "worked", "left"));
}

TEST_F(TaskTest, AFreeTaskGoesWithItsCallerUnlessSpawnedElsewhere) {
  const Ref<Actor> actor = MakeActor();
  const Lease<Actor> lease = actor;
  actor->StartFreeTasks();
  actor->GetNode()->RecycleTree();
  RunFor(2);
  // The Ref still reaches the recycled actor, whereas the Lease has ended.
  EXPECT_THAT(*actor->trace, ElementsAre("shared"));
  EXPECT_FALSE(lease);
}

TEST_F(TaskTest, DeactivationStopsRoutinesButNotTasks) {
  const Ref<Actor> actor = MakeActor();
  actor->Patrol();
  actor->Work(1);
  actor->SetActive(false);
  RunFor(2);
  EXPECT_THAT(*actor->trace, ElementsAre("worked", "left"));
}

TEST_F(TaskTest, ACompletionResumesLaterAndStopsItsAwaitersWhenDropped) {
  const Ref<Actor> actor = MakeActor();
  const Completion<int> answer;
  actor->Follow(answer.GetTask());
  answer.Set(3);
  // The first value wins; this second Set changes nothing.
  answer.Set(4);
  EXPECT_THAT(*actor->trace, IsEmpty());
  Step();
  EXPECT_THAT(*actor->trace, ElementsAre("3"));

  // The optional lets the test end the completion early, with its value never set.
  std::optional<Completion<int>> dropped(std::in_place);
  const Task<> follower = actor->Follow(dropped->GetTask());
  dropped.reset();
  EXPECT_TRUE(follower.IsStopped());
}

TEST_F(TaskTest, ATimerKeepsItsBeatThroughAFailureAndEndsWithItsOwner) {
  Testing::ExpectError("missed a beat");
  auto drummer = MakeOwned<Owner>();
  int beats = 0;
  // 100 beats of 0.11 seconds take exactly 11 seconds. Rounding each beat up to whole frames would
  // make it 7 frames long and give only 94 beats in that time. The second beat throws and still
  // counts, and the hundredth destroys the owner from inside its own callback.
  CallEvery(drummer, 0.11, [&] {
    if (++beats == 2) throw std::runtime_error("missed a beat");
    if (beats == 100) drummer.reset();
  });
  RunFor(11);
  EXPECT_EQ(beats, 100);
  RunFor(1);
  EXPECT_EQ(beats, 100);
}

TEST_F(TaskTest, SubscribersMayDestroyEachOtherAndTheSignal) {
  auto signal = std::make_unique<Signal<int>>();
  const Ref<Actor> victim = MakeActor();
  std::vector<int> heard;
  signal->Subscribe(&owner, [&](int) { heard.push_back(0); }).Dispose();
  // Destroys a later subscriber and the signal itself in the middle of Emit. The victim's handler
  // must be skipped, and the last one must still receive the value.
  signal->Subscribe(&owner, [&](int) {
    victim->DestroyNode();
    signal.reset();
  });
  signal->Subscribe(victim, [&](int) { heard.push_back(1); });
  signal->Subscribe(&owner, [&](int value) { heard.push_back(value); });
  signal->Emit(2);
  EXPECT_THAT(heard, ElementsAre(2));
}

}  // namespace
}  // namespace Velmora
