// The quick match's search. It runs for as long as this popup is open; the match closes it.
#pragma once

#include "engine/tasks/Task.h"
#include "game/popups/PopupBase.h"

namespace Velmora {
class Button;
class Text;
}  // namespace Velmora

namespace Lumaris {

class PopupMatchWaitForOpponent : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{
      .AssetKey = "Popup/Lobby/PopupMatchWaitForOpponent/PopupMatchWaitForOpponent"};

  /// Tips are numbered from 0 without gaps.
  static int GetGameTipTotalCount();

  void ClosePopupByBackButton(PopupCallback onClosed, bool destroy) override;
  void BindFields(Fields& fields) override;

 private:
  void PreOpen() override;
  void OnDimmedBgClicked() override { DisplayGameTip(); }
  void DisplayGameTip();
  Task<> EnableButtonsWhenConnectedToServer();

  Ref<Text> txtGameTip;
  Ref<Button> btnCancel;
  int _totalGameTipCount = 0;
};

}  // namespace Lumaris
