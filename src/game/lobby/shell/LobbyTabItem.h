// One button of the tab bar.
#pragma once

#include "engine/lifetime/Signal.h"
#include "game/lobby/ELobbyType.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Animator;
class Button;
class Image;
class Text;
}  // namespace Velmora

namespace Lumaris {

class LobbyTabItem : public UiItem {
 public:
  /// Of the icon's rise and of the marker's slide.
  static constexpr float ChangeSeconds = 0.25f;

  void BindFields(Fields& fields) override;

  ELobbyType Type() const { return type; }
  void SetCurrent(bool current);
  /// Lifts it above the lobby's dimmer, or lowers it again.
  void SetFocus(bool focus);
  void SetEnable(bool enable) { _enable = enable; }

 private:
  void OnEnable() override;
  void OnDisable() override { _btnTabObserver.Dispose(); }
  void OnClicked();
  void TintIcon(bool bright);

  ELobbyType type = ELobbyType::Home;
  Ref<Button> btnTab;
  Ref<Image> imgIcon;
  Ref<Text> txtName;
  Ref<Animator> animator;

  Subscription _btnTabObserver;
  bool _currentTargetTab = false;
  bool _enable = true;
};

}  // namespace Lumaris
