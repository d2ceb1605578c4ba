// A message with one button, or a question with two.
#pragma once

#include "engine/ui/Text.h"
#include "game/popups/PopupBase.h"

namespace Lumaris {

class PopupAlert : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey = "Popup/Common/PopupAlert",
                                            .ForceDimmed = true};
  /// The result of the two-button form: true for the first button.
  static constexpr const char* KeyChoice = "data";

  void BindFields(Fields& fields) override;
  void SetUpOneButton(std::string title, std::string contents, std::string ok);
  void SetUpTwoButton(std::string title, std::string contents, std::string ok, std::string cancel);

 private:
  void Choose(bool ok);

  Ref<Text> txtTitle, txtContents, txtOk, txtCancel;
  Ref<Button> btnOk, btnCancel;
};

}  // namespace Lumaris
