// A value picked along a track. It fills its image "sliderFill" and moves its child "sliderHandle".
#pragma once

#include "engine/ui/Button.h"

namespace Velmora {

class Slider : public Control, public IDragHandler {
 public:
  Slider();

  /// Also when code sets it.
  Signal<float> ValueChanged;

  float Value() const { return _value; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);

  void BindFields(Fields& fields) override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;

 private:
  void OnAttach() override;
  void Follow(const PointerEvent& event);

  Ref<Image> _fill;
  Ref<RectTransform> _handle;
  float _value = 0, _min = 0, _max = 1;
};

}  // namespace Velmora
