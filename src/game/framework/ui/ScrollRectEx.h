// The lobby's scroll view: it leaves a sideways drag to the tab slider, and can glide to a place.
#pragma once

#include "engine/ui/ScrollView.h"

namespace Velmora {

class ScrollRectEx : public ScrollView {
 public:
  // At most one is set, from a drag's first movement to its end.
  bool IsScrolling = false;
  bool IsTabSliding = false;

  /// Glides the content's local x, or for a vertical view its y, to `length`.
  void Move(float length, float seconds);

  // It must see every drag in order to tell the two kinds apart.
  bool WantsDrag(Vec2 direction) const override { return true; }
  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;

 protected:
  void OnDisable() override;
};

}  // namespace Velmora
