/*
 * Checks that a point placed by position, angle and scale can be brought back, and that a
 * flattened axis gives zero.
 */
#include "base/Geometry.h"

#include <gtest/gtest.h>

namespace Velmora {

TEST(Affine, HalfTurnIsExactAndInvertible) {
  const Affine turned = Affine::From({720, 1280}, 180, {1, 1});
  EXPECT_EQ(turned.Apply({40, 80}), Vec2(680, 1200));
  EXPECT_EQ(turned.Inverse().Apply({680, 1200}), Vec2(40, 80));
}

TEST(Affine, ZeroScaleInvertsToZeroRatherThanNaN) {
  EXPECT_EQ(Affine::From({5, 5}, 30, {0, 1}).Inverse().Apply({9, 9}), Vec2(0, 0));
}

}  // namespace Velmora
