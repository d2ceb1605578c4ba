// Says, at every start, that there is no online service behind the game.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"
#include "game/popups/PopupBase.h"

namespace Lumaris {

class PopupServiceShutDown : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/PopupServiceShutDown"};

  void BindFields(Fields& fields) override {
    PopupBase::BindFields(fields);
    BIND(txtContents, btnOk, txtBtnOk);
  }

 private:
  void PreOpen() override {
    txtContents->SetKey("POPUP_SERVICE_SHUT_DOWN_CONTENTS");
    txtBtnOk->SetKey("POPUP_BTN_OK");
    SetCloseButton(btnOk);
  }

  Ref<Text> txtContents, txtBtnOk;
  Ref<Button> btnOk;
};

}  // namespace Lumaris
