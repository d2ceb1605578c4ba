/*
 * Closes a result popup once two flags are set: one by the OK button, one by NotifyClosable.
 * Whichever comes second calls ClosePopup.
 */
#include "game/popups/match/PopupMatchEndBase.h"

#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "game/framework/sound/SoundManager.h"
#include "game/popups/common/LoadingEffect.h"

namespace Lumaris {
namespace {

constexpr float MusicFadeSeconds = 0.5f;
constexpr float SpinnerSize = 80;

}  // namespace

void PopupMatchEndBase::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(btnOk);
}

void PopupMatchEndBase::PreOpen() {
  SoundManager::StopAllMusic(MusicFadeSeconds);
  SetButtonAction(btnOk, [this] { OnBtnOkClicked(); });
}

void PopupMatchEndBase::PreClose() { LoadingEffect::HideAllLoadingEffects(); }

void PopupMatchEndBase::OnBtnOkClicked() {
  _btnOkClicked = true;
  // Hidden at once, so that a second press can't close the popup again or add another spinner.
  btnOk->SetActive(false);
  if (_popupClosable) {
    ClosePopup();
  } else {
    // The spinner stands where OK was until NotifyClosable closes the popup; PreClose then removes
    // it.
    LoadingEffect::DisplayAt(GetNode(), btnOk->GetNode()->Position(), SpinnerSize);
  }
}

void PopupMatchEndBase::NotifyClosable() {
  _popupClosable = true;
  if (_btnOkClicked) ClosePopup();
}

}  // namespace Lumaris
