// Asks for the player's first nickname, or sells a change of it.
#pragma once

#include "game/popups/PopupBase.h"

namespace Velmora {
class InputField;
class Text;
}  // namespace Velmora

namespace Lumaris {

class PopupNickname : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/PopupNickname",
                                            .ForceDimmed = true};

  void BindFields(Fields& fields) override;
  void SetUp(bool change);

 private:
  void PreOpen() override;
  void OnDimmedBgClicked() override;
  bool IsClosableByBackButton() const override { return _isNicknameChangePopup; }

  bool ValidCheck(const std::string& name) const;
  Task<> OnSubmitClicked();
  /// Whether the account has `name` already: the server may have taken it though its answer was
  /// lost, and then refuses the same name again, while another would be a paid change.
  Task<bool> HoldsAlready(std::string name);
  void ShowChanged();

  Ref<Text> txtTitle, txtNicknameLengthInfo, txtChangeNicknamePrice, txtNicknameUpdated;
  Ref<InputField> infNickname;
  Ref<Image> imgPayingType;
  Ref<Button> btnSubmit, btnChangeNickname, btnClose;

  bool _isNicknameChangePopup = false;
  bool _hasNicknameChanged = false;
  bool _isSubmitting = false;
};

}  // namespace Lumaris
