// A band along the way that its node has lately come.
#pragma once

#include <deque>

#include "engine/render/LineRenderer.h"

namespace Velmora {

class TrailRenderer : public RibbonRenderer {
 public:
  void BindFields(Fields& fields) override;
  void Draw(DrawList& list, float alpha) override;

  /// Forgets the way so far, as switching it off does. Call it after a jump.
  void Clear() { _marks.clear(); }
  int PositionCount() const { return static_cast<int>(_marks.size()); }

  /// How many seconds a place stays in the trail.
  float Lifetime = 0.3f;
  bool Emitting = true;

 private:
  struct Mark {
    Vec2 position;
    float age;
  };

  void OnAnimate() override;
  void OnDisable() override;

  /// The newest first.
  std::deque<Mark> _marks;
};

}  // namespace Velmora
