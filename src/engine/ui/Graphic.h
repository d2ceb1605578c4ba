// What a canvas draws: the base of images and texts. A node has at most one.
#pragma once

#include "engine/ui/RectTransform.h"

namespace Velmora {

class DrawList;

class Graphic : public Widget {
 public:
  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  float Alpha() const { return _color.a; }
  void SetAlpha(float alpha) { _color.a = alpha; }
  /// Short for the rectangle's `SetBlocksPointer`.
  void SetRaycastTarget(bool isTarget) { OwnRect().SetBlocksPointer(isTarget); }

  void BindFields(Fields& fields) override;
  std::optional<PropertyValue> GetProperty(EProperty property) const override;
  void SetProperty(EProperty property, PropertyValue value) override;

  /// Fills `rect`, given in the local space of `toWorld`. `color` is its own, faded by its groups.
  virtual void Draw(DrawList& list, const Affine& toWorld, const Rect& rect, Color color) = 0;
  /// What its content needs along an axis, if it can tell.
  virtual std::optional<float> ContentSide(int axis) const { return {}; }

 protected:
  void OnAttach() override;

 private:
  Color _color;
};

}  // namespace Velmora
