// Moves a content rectangle inside its own, by drag, inertia and wheel, with elastic ends.
#pragma once

#include "engine/lifetime/Signal.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace Velmora {

/// While disabled it neither follows the pointer nor moves the content, but still reports moves.
class ScrollView : public Widget, public IDragHandler, public IWheelHandler {
 public:
  /// With the normalized position, once in each frame in which the content has moved or resized.
  Signal<Vec2> ValueChanged;

  /// Its first child, unless the template names another.
  Ref<RectTransform> Content() const;
  bool Horizontal() const { return _horizontal; }
  bool Vertical() const { return _vertical; }
  void SetHorizontal(bool scrolls) { _horizontal = scrolls; }
  void SetVertical(bool scrolls) { _vertical = scrolls; }

  /// (0, 0) shows the content's bottom left and (1, 1) its top right. Beyond that when overdrawn.
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 position);
  void SetHorizontalNormalizedPosition(float x) { SetNormalized(0, x); }
  void SetVerticalNormalizedPosition(float y) { SetNormalized(1, y); }

  Vec2 Velocity() const { return _velocity; }
  void StopMovement();
  bool IsDragging() const { return _isDragging; }

  void BindFields(Fields& fields) override;
  void OnMayDrag(const PointerEvent& event) override;
  bool WantsDrag(Vec2 direction) const override;
  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  void OnWheel(Vec2 notches) override;

  /// For the engine: after the layouts, so that each content has its final size.
  static void AdvanceAll();

 protected:
  void OnAttach() override;
  void OnDisable() override;

 private:
  void Advance(float seconds);
  void ReportChange();
  /// How far the content moves of itself in that time.
  float Coast(int axis, float seconds);
  bool Scrolls(int axis) const { return axis == 0 ? _horizontal : _vertical; }
  /// In the view's space, and never smaller than the view.
  Rect ContentBounds() const;
  /// The move that would bring the content back within its ends after it had moved by `shift`.
  Vec2 Overshoot(Vec2 shift) const;
  void SetNormalized(int axis, float value);

  mutable Ref<RectTransform> _content;
  bool _horizontal = false, _vertical = true;
  bool _isElastic = true;
  bool _isDragging = false;
  Vec2 _dragStart{}, _contentStart{};
  Vec2 _velocity{};
  /// What the wheel has asked for and the content has not yet covered.
  Vec2 _wheelTravel{};
  Vec2 _lastPosition{};
  Rect _lastBounds, _lastView;
};

}  // namespace Velmora
