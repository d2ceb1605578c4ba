// Two ways to treat a subtree as one: fading it, and cutting it off at a rectangle.
#pragma once

#include "engine/ui/RectTransform.h"

namespace Velmora {

class CanvasGroup : public Widget {
 public:
  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha) { _alpha = alpha; }
  /// When false, the pointer passes through the whole subtree.
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }

  void BindFields(Fields& fields) override;
  std::optional<PropertyValue> GetProperty(EProperty property) const override;
  void SetProperty(EProperty property, PropertyValue value) override;

 private:
  void OnAttach() override;

  float _alpha = 1;
  bool _blocksRaycasts = true;
};

/// The children neither show nor take the pointer outside this node's rectangle.
class Clip : public Widget {
 private:
  void OnAttach() override;
};

}  // namespace Velmora
