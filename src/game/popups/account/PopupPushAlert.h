// Confirms a change of push consent, with the date.
#pragma once

#include "game/popups/PopupBase.h"
#include "game/popups/account/PushStatus.h"

namespace Velmora {
class Text;
}

namespace Lumaris {

// BindFields has to run before SetUp and PreOpen, since both use the references it fills. SetUp
// writes the texts and PreOpen only wires the button, so neither relies on the other.
class PopupPushAlert : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/PopupSetting/PopupPushAlert",
                                            .ForceDimmed = true};

  void BindFields(Fields& fields) override;
  void SetUp(PushStatus status);

 private:
  void PreOpen() override { SetCloseButton(btnClose); }

  Ref<Text> txtDate, txtContents;
  Ref<Button> btnClose;
};

}  // namespace Lumaris
