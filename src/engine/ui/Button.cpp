/*
 * Keeps the look of a control in step with two flags, interactable and pressed. Pointer events
 * only set the pressed flag, and OnAnimate then moves the scale towards its target frame by frame,
 * whereas a change of interactable shows at once. Button calls the base handlers for down and up
 * first, then emits its signals.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"

namespace Velmora {
namespace {

constexpr float ButtonPressScale = 0.94f;
/// Of scale, each second.
constexpr float PressSpeed = 1.2f;
constexpr float ReleaseSpeed = 0.6f;
/// The stronger one is for a control that has no grey sprite to show it.
constexpr Color LightGreying{0.85f, 0.85f, 0.9f, 1};
constexpr Color StrongGreying{0.55f, 0.55f, 0.65f, 1};

}  // namespace

void Control::BindFields(Fields& fields) {
  BIND_OPTIONAL(_interactable, _pressScale, _disabledSprite);
}

void Control::OnAttach() { ShowInteractable(); }

void Control::OnDisable() {
  // OnAnimate cannot be relied on to finish the release here, so the scale snaps back.
  _isPressed = false;
  if (_shownScale != 1) OwnRect().drawScale = _shownScale = 1;
}

Ref<Image> Control::GetImage() const { return OwnNode().GetComponent<Image>(); }

void Control::SetInteractable(bool interactable) {
  _interactable = interactable;
  ShowInteractable();
}

void Control::ShowInteractable() {
  const Color greying = _disabledSprite ? LightGreying : StrongGreying;
  OwnRect().drawTint = _interactable ? Color::White() : greying;
  if (const Ref<Image> image = GetImage()) {
    image->SetOverrideSprite(_interactable ? nullptr : _disabledSprite);
  }
}

void Control::OnPointerDown(const PointerEvent&) { _isPressed = _interactable; }
void Control::OnPointerUp(const PointerEvent&) { _isPressed = false; }

void Control::OnAnimate() {
  const float target = _isPressed ? _pressScale : 1;
  if (_shownScale == target) return;
  const float step = (_isPressed ? PressSpeed : ReleaseSpeed) * Time::UnscaledDelta();
  // Clamping lands exactly on the target, which the equality test above needs. With a delta of
  // 0.02 a press goes 1, 0.976, 0.952, 0.94.
  _shownScale = std::clamp(target, _shownScale - step, _shownScale + step);
  OwnRect().drawScale = _shownScale;
}

Button::Button() : Control(ButtonPressScale) {}

void Button::OnPointerDown(const PointerEvent& event) {
  Control::OnPointerDown(event);
  // The debt outlasts a change of interactable during the press, so the matching PointerUp still
  // comes.
  _owesPointerUp = Interactable();
  if (_owesPointerUp) PointerDown.Emit();
}

void Button::OnPointerUp(const PointerEvent& event) {
  Control::OnPointerUp(event);
  if (std::exchange(_owesPointerUp, false)) PointerUp.Emit();
}

void Button::OnPointerClick(const PointerEvent&) {
  if (Interactable()) Clicked.Emit();
}

}  // namespace Velmora
