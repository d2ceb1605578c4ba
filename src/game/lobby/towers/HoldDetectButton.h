// A press area that tells a click from a hold, and hands its drags on to the deck tab's list.
#pragma once

#include <functional>

#include "engine/tasks/Task.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "game/Namespace.h"

namespace Velmora {
class ScrollRectEx;
}  // namespace Velmora

namespace Lumaris {

class HoldDetectButton : public Widget, public IPressHandler, public IDragHandler {
 public:
  static constexpr float HoldSeconds = 0.7f;

  /// Either may be missing. The release of a hold is a click as well.
  void SetUp(std::function<void()> onClick, std::function<void()> onHold);

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override { _holdTouchDetector.Stop(); }
  void OnPointerClick(const PointerEvent& event) override;
  void OnMayDrag(const PointerEvent& event) override;
  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;

 private:
  Routine DetectHold();
  bool PassesDragsOn() const;

  Ref<ScrollRectEx> _parentScrollRect;
  Task<> _holdTouchDetector;
  std::function<void()> _onClickCallback, _onHoldCallback;
  bool _isDragging = false;
};

}  // namespace Lumaris
