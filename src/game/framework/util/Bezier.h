// Points on Bezier curves of degree 2 to 5. Outside 0..1, `t` extrapolates.
#pragma once

#include <array>
#include <cstddef>

namespace Velmora::Bezier {

// This is de Casteljau's scheme: each pass blends neighbouring points and leaves one fewer, until
// points[0] is the result. The array is taken by value, so it serves as scratch space.
template <typename Point, size_t Count>
Point Evaluate(std::array<Point, Count> points, float t) {
  // For 0, 10, 20 at t = 0.5 the passes give 5, 15 and then 10. Going upwards, i + 1 still holds
  // the previous pass's value when i is written.
  for (size_t last = Count - 1; last > 0; --last) {
    for (size_t i = 0; i < last; ++i) points[i] = points[i] * (1 - t) + points[i + 1] * t;
  }
  return points[0];
}

template <typename Point>
Point Bezier2(Point p0, Point p1, Point p2, float t) {
  return Evaluate(std::array{p0, p1, p2}, t);
}

template <typename Point>
Point Bezier3(Point p0, Point p1, Point p2, Point p3, float t) {
  return Evaluate(std::array{p0, p1, p2, p3}, t);
}

template <typename Point>
Point Bezier4(Point p0, Point p1, Point p2, Point p3, Point p4, float t) {
  return Evaluate(std::array{p0, p1, p2, p3, p4}, t);
}

template <typename Point>
Point Bezier5(Point p0, Point p1, Point p2, Point p3, Point p4, Point p5, float t) {
  return Evaluate(std::array{p0, p1, p2, p3, p4, p5}, t);
}

}  // namespace Velmora::Bezier
