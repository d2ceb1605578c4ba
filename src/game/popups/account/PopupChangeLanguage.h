// Offers the three languages. Choosing another one restarts the app in it.
#pragma once

#include "engine/render/Sprite.h"
#include "game/popups/PopupBase.h"

namespace Velmora {
class Text;
}

namespace Lumaris {

class PopupChangeLanguage : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{
      .AssetKey = "Popup/Lobby/PopupChangeLanguage/PopupChangeLanguage", .ForceDimmed = true};

  void BindFields(Fields& fields) override;
  void SetUp();

 private:
  static void ChangeLanguage(const std::string& language);

  Ref<Button> btnEnglish, btnKorean, btnJapanese, btnClose;
  Ref<Image> imgCheckedEnglish, imgCheckedKorean, imgCheckedJapanese;
  Ref<Text> txtEnglish, txtKorean, txtJapanese;
  /// The current language's, then the others'.
  std::vector<Sprite> btnSprites;
};

}  // namespace Lumaris
