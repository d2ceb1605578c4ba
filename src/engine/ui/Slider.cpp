/*
 * Keeps a value within its range and shows it as the fill of an image and the anchors of a handle.
 * Presses and drags both go through `Follow`, which turns the pointer's place on the track into a
 * value for `SetValue`.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Ui.h"

namespace Velmora {

Slider::Slider() : Control(1) {}

void Slider::BindFields(Fields& fields) {
  Control::BindFields(fields);
  BIND_OPTIONAL(_value, _min, _max);
  // An empty range would make `SetValueWithoutNotify` divide by zero.
  if (_max <= _min) fields.Fail("a slider's max must be above its min");
}

void Slider::OnAttach() {
  Control::OnAttach();
  if (const Ref<Node> fill = OwnNode().FindDescendant("sliderFill")) {
    _fill = fill->GetComponent<Image>();
  }
  if (const Ref<Node> handle = OwnNode().FindDescendant("sliderHandle")) _handle = RectOf(handle);
  SetValueWithoutNotify(_value);
}

void Slider::SetValue(float value) {
  const float before = _value;
  SetValueWithoutNotify(value);
  // Compared after clamping, so pushing past an end that is already reached is not announced.
  if (_value != before) ValueChanged.Emit(_value);
}

void Slider::SetValueWithoutNotify(float value) {
  // Written so that a NaN fails the comparison and becomes `_min`.
  _value = value > _min ? std::min(value, _max) : _min;
  const float share = (_value - _min) / (_max - _min);
  if (_fill) _fill->SetFillAmount(share);
  if (_handle)
    _handle->SetAnchors({share, _handle->AnchorMin().y}, {share, _handle->AnchorMax().y});
}

void Slider::OnPointerDown(const PointerEvent& event) { Follow(event); }
void Slider::OnDrag(const PointerEvent& event) { Follow(event); }

void Slider::Follow(const PointerEvent& event) {
  const Rect track = OwnRect().LocalRect();
  if (!Interactable() || track.width <= 0) return;
  // With a track from -100 to 100, a pointer at 50 gives 0.75. Beyond the ends the share leaves 0
  // to 1, and `SetValue` clamps the result.
  const float share = (Ui::ScreenToLocal(OwnNode(), event.position).x - track.x) / track.width;
  SetValue(_min + (_max - _min) * share);
}

}  // namespace Velmora
