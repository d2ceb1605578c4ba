/*
 * Plays a block's spring, shake and hint motions in a started match and samples the picture node
 * inside the block at chosen moments. Every motion must leave that node exactly at rest.
 */
#include "game/presentation/board/BlockObject.h"
#include "support/MatchTest.h"

namespace Lumaris {
namespace {

class BlockMotionTest : public MatchTest {
 protected:
  void SetUp() override {
    // The match has to be started before the board's first block can be asked for its view.
    MatchTest::SetUp();
    StartMatch();
    view = Match3::Blocks[0]->ViewAt(0);
    picture = view->SpriteContainer();
  }

  void ExpectAtRest() const {
    EXPECT_EQ(picture->LocalPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(picture->LocalScale(), Vec2(1, 1));
    EXPECT_EQ(picture->LocalRotation(), 0);
  }

  Ref<BlockObject> view;
  Ref<Node> picture;
};

TEST_F(BlockMotionTest, ALandingSpringsForPointEightSecondsAndHoldsOffAShake) {
  view->AnimateSpring(EDirection::Bottom);
  RunFor(0.1);
  EXPECT_LT(picture->LocalPosition().y, -5);
  EXPECT_GT(picture->LocalScale().x, 1.05f);

  view->AnimateNotAbleToSwap(EDirection::Right);
  RunFor(0.1);
  // The spring is still running, so the shake is refused and the picture does not move sideways.
  EXPECT_EQ(picture->LocalPosition().x, 0);
  // 0.85 seconds in all, just past the spring's 0.8.
  RunFor(0.65);
  ExpectAtRest();
}

TEST_F(BlockMotionTest, ARefusedSwapShakesTowardsItsNeighbourAndComesBack) {
  view->AnimateNotAbleToSwap(EDirection::Right);
  RunFor(0.12);
  EXPECT_GT(picture->LocalPosition().x, 10);
  EXPECT_EQ(picture->LocalPosition().y, 0);
  EXPECT_EQ(picture->LocalPosition().z, -1);
  RunFor(0.55);
  ExpectAtRest();
}

TEST_F(BlockMotionTest, AHintNudgesOnUntilStopped) {
  view->SetHint(EDirection::Top);
  RunFor(0.125);
  EXPECT_NEAR(picture->LocalPosition().y, 10, 1);
  RunFor(1);
  // One second later the nudge is at the same height, so it repeats.
  EXPECT_NEAR(picture->LocalPosition().y, 10, 1);
  view->StopHint();
  // No time runs after the stop: the picture must be put back at once.
  ExpectAtRest();
}

}  // namespace
}  // namespace Lumaris
