// Things to press: they sink under the pointer and turn grey when they are not interactable.
#pragma once

#include "engine/lifetime/Signal.h"
#include "engine/render/Sprite.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace Velmora {

class Image;

/// The base of buttons, toggles, sliders and input fields.
class Control : public Widget, public IPressHandler {
 public:
  /// One that is not interactable still stops the pointer.
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable);
  /// The image on the same node, if any.
  Ref<Image> GetImage() const;

  void BindFields(Fields& fields) override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;

 protected:
  explicit Control(float pressScale) : _pressScale(pressScale) {}

  void OnAttach() override;
  void OnDisable() override;

 private:
  void OnAnimate() override;
  void ShowInteractable();

  Sprite _disabledSprite;
  float _pressScale;
  float _shownScale = 1;
  bool _interactable = true;
  bool _isPressed = false;
};

class Button : public Control {
 public:
  Button();

  Signal<> Clicked;
  /// Every `PointerDown` is followed by one `PointerUp`, unless the button is destroyed first.
  Signal<> PointerDown, PointerUp;

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnPointerClick(const PointerEvent& event) override;

 private:
  bool _owesPointerUp = false;
};

}  // namespace Velmora
