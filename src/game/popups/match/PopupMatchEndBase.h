// What the results of all modes share: they stay up while the lobby is rebuilt behind them, and
// close once OK has been pressed and the lobby is ready, in either order.
#pragma once

#include "game/popups/PopupBase.h"

namespace Velmora {
class Button;
}  // namespace Velmora

namespace Lumaris {

class PopupMatchEndBase : public PopupBase, public IPopupNotifyClosable {
 public:
  void NotifyClosable() override;
  void BindFields(Fields& fields) override;

 protected:
  /// Fades the music out and binds OK.
  void PreOpen() override;
  void PreClose() override;
  bool IsClosable() const { return _popupClosable; }

  Ref<Button> btnOk;

 private:
  void OnBtnOkClicked();

  // Each result popup is made afresh and destroyed on close, so these start false every time.
  bool _popupClosable = false;
  bool _btnOkClicked = false;
};

}  // namespace Lumaris
