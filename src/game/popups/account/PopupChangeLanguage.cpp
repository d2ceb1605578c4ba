/*
 * Marks the language in force among three buttons and restarts the app when another is pressed.
 * SetUp runs through one table of choices, so that sprite, check mark, label and button action are
 * set alike for each. ChangeLanguage then stores the choice and resets the app.
 */
#include "game/popups/account/PopupChangeLanguage.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/GameManager.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/locale/LocaleUtil.h"
#include "platform/Platform.h"

namespace Lumaris {
namespace {

constexpr float LabelY = 3;

struct Choice {
  std::string language;
  Ref<Button> button;
  Ref<Image> checkMark;
  Ref<Text> label;
  /// How far the label makes way for the check mark.
  float checkedLabelX;
};

}  // namespace

void PopupChangeLanguage::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(btnEnglish, btnKorean, btnJapanese, btnClose, btnSprites);
  BIND(imgCheckedEnglish, imgCheckedKorean, imgCheckedJapanese);
  BIND(txtEnglish, txtKorean, txtJapanese);
}

void PopupChangeLanguage::SetUp() {
  // A further language needs a row here as well as its own bound fields.
  const Choice choices[] = {
      {"English", btnEnglish, imgCheckedEnglish, txtEnglish, 23},
      {"Korean", btnKorean, imgCheckedKorean, txtKorean, 17},
      {"Japanese", btnJapanese, imgCheckedJapanese, txtJapanese, 23},
  };
  for (const Choice& choice : choices) {
    const bool isCurrent = choice.language == LocaleUtil::CurrentLanguage;
    // `at` throws if the template supplies fewer than two sprites.
    choice.button->GetImage()->SetSprite(btnSprites.at(isCurrent ? 0 : 1));
    choice.checkMark->SetActive(isCurrent);
    // With Korean in force, its label moves to x = 17 and the other two stand at 0.
    choice.label->GetRect()->SetAnchoredPosition({isCurrent ? choice.checkedLabelX : 0, LabelY});
    // The action outlives `choices`, which is local, so it keeps its own copy of the language.
    SetButtonAction(choice.button, [language = choice.language] { ChangeLanguage(language); });
  }
  // The template's close button is a way out where there is no back key.
  SetCloseButton(btnClose);
}

void PopupChangeLanguage::ChangeLanguage(const std::string& language) {
  // Pressing the language in force neither restarts the app nor closes the popup.
  if (language == LocaleUtil::CurrentLanguage) return;
  // Stored before the reset, so that the restarted app can find it.
  Platform::Preferences().SetString(PreferenceKey::PlayingLanguage, language);
  GameManager::ResetApp();
}

}  // namespace Lumaris
