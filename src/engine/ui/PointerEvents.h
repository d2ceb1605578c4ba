// How a component on a widget hears the pointer: it also derives from one of these.
//
// An event starts at the topmost node under the pointer and climbs to the first that has an enabled
// handler of its kind; every such handler on that node hears it.
#pragma once

#include "base/Geometry.h"

namespace Velmora {

/// Screen pixels from the bottom left.
struct PointerEvent {
  Vec2 position{};
  /// Since the last event.
  Vec2 delta{};
  Vec2 pressPosition{};
};

class IPressHandler {
 public:
  virtual void OnPointerDown(const PointerEvent& event) {}
  /// Wherever the pointer is then; also when a drag of another node takes the press away.
  virtual void OnPointerUp(const PointerEvent& event) {}
  /// After `OnPointerUp` and before `OnEndDrag`, if it was released over this node.
  virtual void OnPointerClick(const PointerEvent& event) {}

 protected:
  ~IPressHandler() = default;
};

class IDragHandler {
 public:
  /// The pointer went down and may go on to drag.
  virtual void OnMayDrag(const PointerEvent& event) {}
  /// False leaves a drag that sets out in that direction to a handler further up, if one wants it.
  virtual bool WantsDrag(Vec2 direction) const { return true; }
  virtual void OnBeginDrag(const PointerEvent& event) {}
  virtual void OnDrag(const PointerEvent& event) {}
  virtual void OnEndDrag(const PointerEvent& event) {}

 protected:
  ~IDragHandler() = default;
};

class IWheelHandler {
 public:
  /// `notches.y` is positive when the wheel turns away from the player.
  virtual void OnWheel(Vec2 notches) = 0;

 protected:
  ~IWheelHandler() = default;
};

}  // namespace Velmora
