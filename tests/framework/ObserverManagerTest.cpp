/*
 * Checks whom a post on the event bus reaches and what happens when receivers come and go while it
 * is delivered. Each receiver adds its one-letter name to a shared string, so one comparison shows
 * both who heard a post and in which order. The parameters of the latest delivery are kept beside
 * it.
 */
#include "game/framework/events/ObserverManager.h"

#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "support/EngineTest.h"

namespace Velmora {
namespace {

constexpr EObserverKey Key = EObserverKey::DefenceUpdatePoint;

struct Receiver : Component, ObserverManager::IReceiver, IGroupable {
  void OnReceive(EObserverKey, Hashtable& param) override { hear(param); }
  int GetGroupId() const override { return group; }

  std::function<void(Hashtable&)> hear;
  int group = 0;
};

class ObserverManagerTest : public Testing::EngineTest {
 protected:
  Ref<Receiver> Listen(char name, int group = -1, std::function<void()> then = [] {}) {
    const Ref<Receiver> receiver = Node::Create("receiver")->AddComponent<Receiver>();
    receiver->group = group;
    receiver->hear = [=, this](Hashtable& param) {
      heard += name;
      last = param;
      then();
    };
    bus.Register(receiver.Get(), Key, group);
    return receiver;
  }

  // Empties the record while reading it, so each check sees only the posts since the one before.
  std::string Heard() { return std::exchange(heard, {}); }

  ObserverManager& bus = *ObserverManager::Instance();
  std::string heard;
  Hashtable last;
};

TEST_F(ObserverManagerTest, GroupPostsReachPlainReceiversAndThatBoardOnly) {
  const auto first = Listen('0', 0);
  Listen('1', 1);
  // Listen has already registered p; the single p in "p01" shows that a repeated registration is
  // not delivered twice.
  bus.Register(Listen('p').Get(), Key);

  bus.Notify(Key);
  EXPECT_EQ(Heard(), "p01");
  EXPECT_EQ(last.GetGroupId(), -1);

  bus.NotifyByValue(Key, 1, 120);
  EXPECT_EQ(Heard(), "p1");
  EXPECT_EQ(last.Get(Key, 0), 120);
  EXPECT_EQ(last.GetGroupId(), 1);
  EXPECT_THROW(last.Get(Key, 0.f), std::invalid_argument);

  // Registered under 0 but now answering 1, this receiver is reached by a post to 1: the group is
  // asked for at the post.
  first->group = 1;
  bus.NotifyGroupOnly(Key, 1, {{"gId", 7}});
  EXPECT_EQ(Heard(), "01");
  EXPECT_EQ(last.GetGroupId(), 7);

  bus.Dispose();
  Hashtable untouched;
  bus.NotifyGroupOnly(Key, 1, untouched);
  bus.Notify(Key);
  EXPECT_EQ(Heard(), "");
  EXPECT_EQ(untouched.Count(), 0u);
}

TEST_F(ObserverManagerTest, ReceiversMayLeaveJoinAndDieDuringADelivery) {
  Ref<Receiver> meddler, leaver, dying;
  meddler = Listen('m', -1, [&] {
    bus.Unregister(leaver.Get(), Key);
    dying->DestroyNode();
    Listen('j');
    meddler->DestroyNode();
  });
  leaver = Listen('l');
  dying = Listen('d');
  Listen('s');

  bus.Notify(Key);
  // j joined during this delivery and is heard only from the next one.
  EXPECT_EQ(Heard(), "ms");
  Step();
  bus.Notify(Key);
  EXPECT_EQ(Heard(), "sj");
}

// The pointer is taken by value, so the waiting coroutine keeps the flag alive itself.
Task<> SetLater(std::shared_ptr<bool> flag) {
  co_await NextFrame();
  *flag = true;
}

TEST_F(ObserverManagerTest, WhatAReceiverStartsOutlivesTheSender) {
  const auto done = std::make_shared<bool>();
  Listen('a', -1, [&] { SetLater(done); });
  InvokeFor(owner, [&] { bus.Notify(Key); });
  owner.StopWork();
  Step(2);
  EXPECT_TRUE(*done);
}

}  // namespace
}  // namespace Velmora
