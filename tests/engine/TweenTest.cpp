/*
 * Checks tweens, sequences and the animator by stepping whole frames, 60 to a second, and reading
 * the node's placement in between. Most tests move one node along x at a steady rate, so the
 * expected position follows from the frame count.
 */
#include "engine/tween/Tween.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Template.h"
#include "support/EngineTest.h"

namespace Velmora {
namespace {

class TweenTest : public Testing::EngineTest {
 protected:
  float X() const { return node->LocalPosition().x; }
  Tween MoveTo(float x, float seconds) const {
    return TweenLocalMoveXY(node, {x, 0}, seconds).SetEase(EEase::Linear);
  }

  Ref<Node> node = Node::Create("node");
};

// Turns the result of awaiting a tween into a task: true if it was killed, false if it completed.
Task<bool> WasKilled(Tween tween) { co_return co_await tween; }

TEST_F(TweenTest, StartsFromTheValueAfterItsDelayAndLandsExactly) {
  int completions = 0;
  const Tween tween = MoveTo(0.1f, 0.5f).SetEase(EEase::OutBack).SetDelay(0.5f);
  tween.OnComplete(&owner, [&] { ++completions; });
  Step(20);
  // Moved during the delay of 30 frames. One frame into the motion x is still far above 700, so
  // the start value was read after the delay and not when the tween was made.
  node->SetLocalXY({1000, 0});
  Step(11);
  EXPECT_GT(X(), 700);
  Step(29);
  EXPECT_EQ(X(), 0.1f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(Await(WasKilled(tween)));
}

TEST_F(TweenTest, KillingFromInsideOrByDestructionSkipsTheCompletion) {
  // The tween has no duration, so its completion would be due in the very update that kills it.
  MoveTo(1, 0).OnUpdate(&owner, [&] { KillTweens(node); }).OnComplete(&owner, [] { FAIL(); });
  Step();
  const Task<bool> killed = WasKilled(MoveTo(9, 1).OnComplete(&owner, [] { FAIL(); }));
  node->Destroy();
  EXPECT_TRUE(Await(killed));
}

TEST_F(TweenTest, PausesByTarget) {
  MoveTo(60, 1);
  Step(10);
  PauseTweens(node);
  Step(100);
  ResumeTweens(node);
  Step(10);
  // One unit a frame: 10 before the pause and 10 after it, with nothing added by the 100 frames
  // between.
  EXPECT_NEAR(X(), 20, 0.01);
}

TEST_F(TweenTest, ALoopingSequenceRepeatsItsPartsAndCallbacks) {
  std::vector<float> seen;
  Sequence(node)
      .Append(MoveTo(30, 0.5f))
      .AppendCallback([&] { seen.push_back(X()); })
      .AppendInterval(0.25f)
      .Append(MoveTo(90, 0.25f))
      .SetLoops(2);
  // One pass lasts 0.5 + 0.25 + 0.25 seconds, or 60 frames. Frame 75 is 15 frames into the second
  // pass, which starts from 0 again and not from 90, so x is 15.
  Step(75);
  EXPECT_NEAR(X(), 15, 0.01);
  Step(45);
  EXPECT_EQ(X(), 90);
  // The callback runs once a pass, when the first move has landed exactly and before the next one
  // begins.
  EXPECT_EQ(seen, std::vector<float>({30, 30}));
  EXPECT_FALSE(IsTweening(node));
}

TEST_F(TweenTest, YoyoAndPunchEndWhereTheyBegan) {
  // Two loops of half a second go out and back, ending with the punch after 60 frames.
  MoveTo(60, 0.5f).SetLoops(2, ELoop::Yoyo);
  TweenPunch(node, EProperty::Scale, {0.5f, 0.5f}, 1);
  Step(6);
  EXPECT_NEAR(node->LocalScale().x, 1.5, 0.01);
  Step(54);
  EXPECT_EQ(X(), 0);
  EXPECT_EQ(node->LocalScale(), Vec2(1, 1));
}

TEST_F(TweenTest, AnAnimatorPlaysChainsAndRebinds) {
  const Ref<Animator> animator = Template::Parse(R"(
      <Node>
        <Node id="body" at="100 0"/>
        <Component type="Animator">
          <State name="hop" next="hide">
            <Track node="body" property="position" relative="true" keys="0: 0 0; 1: 60 0"/>
          </State>
          <State name="hide"><Track node="body" property="active" keys="0"/></State>
        </Component>
      </Node>)",
                                                 "hop.xml")
                                     .Instantiate<Animator>();
  node = animator->GetNode()->Find("body");
  animator->Play("hop");
  EXPECT_EQ(animator->StateLength(), 1);
  Step(30);
  // A relative track adds to the placement in the template: 100 + 60 / 2 = 130.
  EXPECT_NEAR(X(), 130, 0.01);
  // Frame 61 is past the one second of "hop", so "hide" has taken over and switched the body off.
  Step(31);
  EXPECT_FALSE(node->ActiveSelf());
  // Rebinding restores what the animation changed, here the active flag and the position.
  animator->Rebind();
  EXPECT_TRUE(node->ActiveSelf());
  EXPECT_EQ(X(), 100);
}

}  // namespace
}  // namespace Velmora
