/*
 * Turns angles into directions and back, and builds, inverts and bounds 2D affine transforms.
 */
#include "base/Geometry.h"

#include <cmath>
#include <numbers>

namespace Velmora {

constexpr float DegreesPerRadian = 180 / std::numbers::pi_v<float>;

Vec2 DirectionOf(float degrees) {
  if (degrees == 0) return {1, 0};
  const float turn = std::fmod(degrees, 360.f);
  // fmod keeps the sign, hence two values for each quarter turn. Cosine and sine would leave tiny
  // remainders here.
  if (turn == 90 || turn == -270) return {0, 1};
  if (turn == 180 || turn == -180) return {-1, 0};
  if (turn == 270 || turn == -90) return {0, -1};
  return {std::cos(turn / DegreesPerRadian), std::sin(turn / DegreesPerRadian)};
}

float AngleOf(Vec2 direction) { return std::atan2(direction.y, direction.x) * DegreesPerRadian; }

Affine Affine::From(Vec2 position, float degrees, Vec2 scale) {
  const Vec2 d = DirectionOf(degrees);
  return {{d.x * scale.x, d.y * scale.x}, {-d.y * scale.y, d.x * scale.y}, position};
}

Affine Affine::Inverse() const {
  const float determinant = Determinant();
  if (std::abs(determinant) < 1e-20f) return {{0, 0}, {0, 0}, {0, 0}};
  Affine inverse{Vec2(yAxis.y, -xAxis.y) / determinant, Vec2(-yAxis.x, xAxis.x) / determinant};
  // Undoing p * axes + origin needs the inverted axes applied to -origin, so the axes must be set
  // first.
  inverse.origin = -inverse.ApplyToVector(origin);
  return inverse;
}

Rect Affine::Bounds(const Rect& rect) const {
  const Vec2 center = Apply(rect.Center());
  // Half extents add up by absolute value: a 2 by 2 square turned 45 degrees reaches about 1.414
  // each way.
  const Vec2 reach = (glm::abs(xAxis * rect.width) + glm::abs(yAxis * rect.height)) / 2.f;
  return Rect::FromCorners(center - reach, center + reach);
}

}  // namespace Velmora
