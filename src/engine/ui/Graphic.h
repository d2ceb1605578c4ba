// What a canvas draws: the base of images and texts. A node has at most one.
#pragma once

#include "engine/render/Colored.h"
#include "engine/ui/RectTransform.h"

namespace Velmora {

class DrawList;

class Graphic : public Widget, public Colored {
 public:
  /// Short for the rectangle's `SetBlocksPointer`.
  void SetRaycastTarget(bool isTarget) { OwnRect().SetBlocksPointer(isTarget); }

  void BindFields(Fields& fields) override { BindColor(fields); }
  std::optional<PropertyValue> GetProperty(EProperty property) const override {
    return GetColorProperty(property);
  }
  void SetProperty(EProperty property, PropertyValue value) override {
    SetColorProperty(property, value);
  }

  /// Fills `rect`, given in the local space of `toWorld`. `color` is its own, faded by its groups.
  virtual void Draw(DrawList& list, const Affine& toWorld, const Rect& rect, Color color) = 0;
  /// What its content needs along an axis, if it can tell.
  virtual std::optional<float> ContentSide(int axis) const { return {}; }

 protected:
  void OnAttach() override;
};

}  // namespace Velmora
