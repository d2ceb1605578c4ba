// Reports another player, for one of four reasons.
#pragma once

#include "game/popups/PopupBase.h"

namespace Velmora {
class InputField;
class Toggle;
}  // namespace Velmora

namespace Lumaris {

class PopupReport : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Lobby/PopupReport/PopupReport",
                                            .ForceDimmed = true};

  void BindFields(Fields& fields) override;
  void SetUp(std::string userId);

 private:
  void OnTglValueChanged(const Ref<Toggle>& changed);
  const char* ReportType() const;
  Task<> OnBtnSubmitClicked();

  Ref<Toggle> tglBadNickname, tglBadManner, tglMacro;
  /// Those three and the one for hack tools.
  std::vector<Ref<Toggle>> toggles;
  Ref<InputField> infReport;
  Ref<Button> btnSubmit, btnCancel, btnClose;

  std::string _targetUserId;
  bool _isSubmitting = false;
};

}  // namespace Lumaris
