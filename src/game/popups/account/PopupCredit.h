// The credits, which are all in the template.
#pragma once

#include "engine/assets/Fields.h"
#include "game/popups/PopupBase.h"

namespace Lumaris {

class PopupCredit : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/PopupSetting/PopupCredit"};

  void BindFields(Fields& fields) override {
    PopupBase::BindFields(fields);
    BIND(btnClose);
  }

 private:
  void PreOpen() override { SetCloseButton(btnClose); }

  Ref<Button> btnClose;
};

}  // namespace Lumaris
