// A switch, check box or tab. It shows its child "toggleOn" or its child "toggleOff".
#pragma once

#include "engine/ui/Button.h"

namespace Velmora {

/// Keeps one of the toggles below it on.
class ToggleGroup : public Component {
 public:
  bool AllowsSwitchOff() const { return _allowSwitchOff; }
  void BindFields(Fields& fields) override;

 private:
  bool _allowSwitchOff = false;
};

class Toggle : public Control {
 public:
  Toggle();

  /// Also when code sets it. In a group, the one that goes off is heard first.
  Signal<bool> ValueChanged;

  bool IsOn() const { return _isOn; }
  void SetIsOn(bool isOn) { Set(isOn, true); }
  void SetIsOnWithoutNotify(bool isOn) { Set(isOn, false); }

  void BindFields(Fields& fields) override;
  void OnPointerClick(const PointerEvent& event) override;

 private:
  void OnAttach() override;
  void Set(bool isOn, bool notify);
  void ShowState();

  bool _isOn = false;
};

}  // namespace Velmora
