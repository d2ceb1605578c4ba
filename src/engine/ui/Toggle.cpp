/*
 * Holds an on or off state and shows it by switching two child nodes. A click asks the nearest
 * group above whether it may switch off, and `Set` then turns off the other toggles of that group
 * before announcing its own change.
 */
#include "engine/ui/Toggle.h"

#include "engine/assets/Fields.h"

namespace Velmora {
namespace {

constexpr float TogglePressScale = 0.95f;

}  // namespace

void ToggleGroup::BindFields(Fields& fields) { BIND_OPTIONAL(_allowSwitchOff); }

Toggle::Toggle() : Control(TogglePressScale) {}

void Toggle::BindFields(Fields& fields) {
  Control::BindFields(fields);
  fields.Optional("on", _isOn);
}

void Toggle::OnAttach() {
  Control::OnAttach();
  ShowState();
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (!Interactable()) return;
  const Ref<ToggleGroup> group = OwnNode().GetComponentInParent<ToggleGroup>();
  // Binds clicks alone: `SetIsOn(false)` can still leave such a group with none on.
  if (_isOn && group && !group->AllowsSwitchOff()) return;
  SetIsOn(!_isOn);
}

void Toggle::Set(bool isOn, bool notify) {
  // The state is stored before anything is told, so listeners see the new one, and setting the
  // same state again ends here.
  if (std::exchange(_isOn, isOn) == isOn) return;
  ShowState();
  const Ref<ToggleGroup> group = OwnNode().GetComponentInParent<ToggleGroup>();
  if (isOn && group) {
    for (const Ref<Toggle>& other : group->GetNode()->GetComponentsInChildren<Toggle>(true)) {
      if (other && other != this) other->Set(false, notify);
    }
  }
  if (notify) ValueChanged.Emit(isOn);
}

void Toggle::ShowState() {
  if (const Ref<Node> on = OwnNode().FindDescendant("toggleOn")) on->SetActive(_isOn);
  if (const Ref<Node> off = OwnNode().FindDescendant("toggleOff")) off->SetActive(!_isOn);
}

}  // namespace Velmora
