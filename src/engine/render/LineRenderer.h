// Bands of colour: through given points, or behind a moving node.
#pragma once

#include <vector>

#include "engine/render/Paint.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Curve.h"

namespace Velmora {

/// The look that lines and trails share.
class RibbonRenderer : public TintedRenderer {
 public:
  void BindFields(Fields& fields) override;

  float Width = 8;
  /// The part of the sprite that is stretched along the band, in shares of its size.
  Vec2 TextureOffset{0, 0};
  Vec2 TextureScale{1, 1};

 protected:
  struct Stop {
    /// In the world.
    Vec2 position;
    /// Where the curves are read, from 0 to 1.
    float along;
  };

  void DrawRibbon(DrawList& list, std::span<const Stop> stops, float alpha) const;

  Curve _widthAlong;
  Curve _colorAlong;

 private:
  Sprite _sprite;
  EBlend _blend = EBlend::Alpha;
};

class LineRenderer : public RibbonRenderer {
 public:
  void BindFields(Fields& fields) override;
  void Draw(DrawList& list, float alpha) override;

  int PositionCount() const { return static_cast<int>(_points.size()); }
  void SetPositionCount(int count) { _points.resize(std::max(0, count), Vec3(0)); }
  /// Both throw for an index out of range. A point's z is kept but not drawn.
  Vec3 GetPosition(int index) const { return _points.at(index); }
  void SetPosition(int index, Vec3 point) { _points.at(index) = point; }
  void SetPositions(std::vector<Vec3> points) { _points = std::move(points); }

  /// Else the points are local to the node.
  bool UseWorldSpace = true;

 private:
  std::vector<Vec3> _points;
};

}  // namespace Velmora
