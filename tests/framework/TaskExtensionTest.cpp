/*
 * Checks the waits that can be cancelled by id, by condition or all together. A wait's result is
 * true if it was cut short, by a cancel or a time limit, and false if it ran to its end. An id
 * belongs to one running wait at a time, and much here is about when it becomes free.
 */
#include "game/framework/tasks/TaskExtension.h"

#include "engine/scene/Node.h"
#include "game/framework/tasks/SignalWaiter.h"
#include "support/EngineTest.h"

namespace Velmora {
namespace {

using namespace TaskExtension;

class TaskExtensionTest : public Testing::EngineTest {
 protected:
  void SetUp() override { Initialize(); }
};

bool Never() { return false; }

TEST_F(TaskExtensionTest, DelaysCountGameTimeAndLimitsRealTime) {
  Time::SetScale(0);
  const Task<bool> delay = Delay(500);
  const Task<bool> limited = WaitUntilWhile(Never, 1000);
  // At sixty frames a second this is about 967 ms, just short of the limit of 1000, while the
  // delay has not advanced at all.
  Step(58);
  EXPECT_TRUE(limited.IsRunning());
  EXPECT_TRUE(Await(limited, 0.1));

  Time::SetScale(1);
  Step(28);
  EXPECT_TRUE(delay.IsRunning());
  EXPECT_FALSE(Await(delay, 0.1));
}

TEST_F(TaskExtensionTest, AnEndingWaitLeavesANewerOneUnderItsIdAlone) {
  const Task<bool> older = Delay(9000, 7);
  EXPECT_THROW(Delay(1, 7), std::invalid_argument);
  Cancel(7);
  // Cancel frees the id at once, though the older wait ends only in a later frame. That ending
  // must not remove the newer wait's entry, or the next Cancel would miss it.
  const Task<bool> newer = Delay(9000, 7);
  Step(2);
  EXPECT_TRUE(older.Result());
  EXPECT_TRUE(newer.IsRunning());

  Cancel(7);
  Step();
  EXPECT_TRUE(newer.Result());
}

TEST_F(TaskExtensionTest, ResetForgetsRunningWaitsButNeverReusesTheirIds) {
  const Task<bool> forgotten = Delay(200, GenerateCancellationTokenId());
  Reset();
  // Not 1, because the forgotten wait still runs under that id. Numbering restarts only once no
  // wait is left.
  EXPECT_EQ(GenerateCancellationTokenId(), 2);

  const auto component = Node::Create("node")->AddComponent<Component>();
  const Task<bool> waits[] = {WaitUntil(Never), Delay(component, 9000), Yield()};
  CancelAll();
  Step();
  for (const Task<bool>& wait : waits) EXPECT_TRUE(wait.Result());
  EXPECT_FALSE(Await(forgotten));

  Reset();
  EXPECT_EQ(GenerateCancellationTokenId(), 1);
}

TEST_F(TaskExtensionTest, AnIdIsFreeHoweverItsWaitEnded) {
  Spawn(owner, [] { return Delay(9000, 3); });
  owner.Recycle();
  // Each wait from here on uses 3 again, and would throw if the one before still held it.
  EXPECT_FALSE(Await(Delay(10, 3)));

  EXPECT_THROW(Await(WaitUntil([]() -> bool { throw std::runtime_error("bad"); }, 3)),
               std::runtime_error);
  EXPECT_TRUE(Await(Delay(10, [] { return true; }, 3)));
  EXPECT_FALSE(Await(Yield(3)));
}

TEST_F(TaskExtensionTest, WatchersCancelAndEndWithTheirWait) {
  EXPECT_TRUE(Await(Delay(9000, [] { return Time::Now() > 0.1; }), 0.2));

  Delay(50, 4);
  CheckCancelCondition(Never, 4);
  Delay(50, Never);
  RunFor(0.2);
  // A watcher that outlived its wait would go on polling Never for good and be counted here.
  EXPECT_EQ(TaskState::AliveCount(), 0);
}

Task<> WaitForSignal(SignalWaiter waiter) { co_await waiter.WaitForSignal(); }

TEST_F(TaskExtensionTest, OneSignalReleasesOneWaitAFrameLater) {
  const SignalWaiter waiter;
  waiter.Signal();
  // Both get copies of the waiter, yet the signal sent beforehand releases just one: copies share
  // their state.
  const Task<> first = WaitForSignal(waiter), second = WaitForSignal(waiter);
  EXPECT_TRUE(first.IsRunning());
  Step(3);
  EXPECT_TRUE(first.IsDone());
  EXPECT_TRUE(second.IsRunning());
}

}  // namespace
}  // namespace Velmora
