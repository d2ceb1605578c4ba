// A message with one button, or a question with two.
#pragma once

#include "engine/render/Sprite.h"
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
  /// For a first button that cannot be undone: it leaves the warm colour of a main action.
  void MarkOkDestructive();

 private:
  void Choose(bool ok);
  /// The dialog is as tall as its contents need, between `minHeight` and `maxHeight`. Its bottom
  /// keeps its place under the buttons, and the whole stays centred.
  void FitToContents();

  Ref<Text> txtTitle, txtContents, txtOk, txtCancel;
  Ref<Button> btnOk, btnCancel;
  Ref<Node> body, panel;
  float minHeight = 0, maxHeight = 0;
  Sprite destructiveSprite;
  /// As the template has them.
  Sprite _okSprite;
  Vec2 _panelSize{}, _panelPosition{};
  float _contentsHeight = 0;
};

}  // namespace Lumaris
