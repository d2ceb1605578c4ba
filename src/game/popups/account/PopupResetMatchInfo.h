// Sells a reset of the player's match statistics.
#pragma once

#include "game/popups/PopupBase.h"

namespace Velmora {
class Text;
}

namespace Lumaris {

class PopupResetMatchInfo : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{
      .AssetKey = "Popup/Lobby/PopupResetMatchInfo/PopupResetMatchInfo", .ForceDimmed = true};

  void BindFields(Fields& fields) override;

 private:
  void PreOpen() override;
  Task<> OnSubmitClicked();
  void SetUpdated(bool isUpdated);

  Ref<Text> txtContents, txtPrice, txtConfirm;
  Ref<Image> imgPayingType;
  Ref<Button> btnSubmit, btnClose;

  // Changed only through SetUpdated, which keeps it in step with the view. When true, a tap on
  // btnSubmit closes the popup instead of buying again.
  bool _matchInfoUpdated = false;
  // True while a reset request is pending; further taps are ignored.
  bool _isSubmitting = false;
};

}  // namespace Lumaris
