// Points, rectangles, colours and the 2D affine transform. Y points up.
#pragma once

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Velmora {

// Write `Vec2 v{}`: a default-initialised glm vector holds garbage.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  static Rect FromCorners(Vec2 min, Vec2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Size() const { return {width, height}; }
  Vec2 Center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  bool operator==(const Rect&) const = default;
};

/// Straight alpha, channels from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  /// From 0xRRGGBB.
  static constexpr Color FromHex(uint32_t rgb) {
    return FromBytes(rgb >> 16 & 0xff, rgb >> 8 & 0xff, rgb & 0xff);
  }

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  bool operator==(const Color&) const = default;
};

/// The unit vector at `degrees` anticlockwise from +x; exact at every quarter turn.
Vec2 DirectionOf(float degrees);

/// The angle of `direction` in degrees anticlockwise from +x, from -180 to 180.
float AngleOf(Vec2 direction);

struct Affine {
  Vec2 xAxis{1, 0}, yAxis{0, 1}, origin{0, 0};

  static Affine From(Vec2 position, float degrees, Vec2 scale);

  Vec2 Apply(Vec2 point) const { return ApplyToVector(point) + origin; }
  Vec2 ApplyToVector(Vec2 v) const {
    return {xAxis.x * v.x + yAxis.x * v.y, xAxis.y * v.x + yAxis.y * v.y};
  }
  Affine operator*(const Affine& inner) const {
    return {ApplyToVector(inner.xAxis), ApplyToVector(inner.yAxis), Apply(inner.origin)};
  }
  float Determinant() const { return xAxis.x * yAxis.y - xAxis.y * yAxis.x; }
  /// A transform scaled to nothing has no inverse; it answers one that maps everything to zero.
  Affine Inverse() const;
  /// The smallest upright rectangle around the transformed `rect`.
  Rect Bounds(const Rect& rect) const;
};

}  // namespace Velmora
