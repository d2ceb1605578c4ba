/*
 * Collects the consents through toggles and stores the agreement in the device's preferences,
 * where HasAgreed finds it. Changes to the two required toggles redraw the agree button. A tap on
 * it hands both push choices to PushMessageManager, saves the agreement and closes the popup.
 */
#include "game/popups/account/PopupTermsPrivacy.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "game/app/PushMessageManager.h"
#include "game/app/WebPageConfig.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/popups/PopupManager.h"
#include "platform/Platform.h"
#include "platform/device/Device.h"

namespace Lumaris {
namespace {

void OpenPage(std::string_view page) {
  // A device set to Korean gets the "kr" page, one in another language the "other" page.
  PopupManager::Instance()->OpenLink(
      WebPageConfig::Url(page, Device::SystemLanguage() == "Korean" ? "kr" : "other"));
}

}  // namespace

bool PopupTermsPrivacy::HasAgreed() {
  return Platform::Preferences().GetInt(PreferenceKey::TermsPrivacyPolicyAgreements) == 1;
}

void PopupTermsPrivacy::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(tglAgreeAll, tglTerms, tglPrivacy, tglPushDay, tglPushNight);
  BIND(btnSeeTerms, btnSeePrivacy, btnAgree, btnSprites);
}

void PopupTermsPrivacy::PreOpen() {
  // Has to come before UpdateAgreeButton, which draws into this image.
  _btnImage = btnAgree->GetImage();
  // The look follows the toggles even if the template starts one of them on.
  UpdateAgreeButton();
  AddDisposable(tglAgreeAll->ValueChanged.Subscribe(this, [this](bool isOn) {
    // The required toggles report their own changes to the subscriptions below, so the agree
    // button follows without a call here.
    for (const auto& each : {tglTerms, tglPrivacy, tglPushDay, tglPushNight}) each->SetIsOn(isOn);
  }));
  for (const auto& required : {tglTerms, tglPrivacy}) {
    AddDisposable(required->ValueChanged.Subscribe(this, [this](bool) { UpdateAgreeButton(); }));
  }
  SetButtonAction(btnSeeTerms, [this] { OnBtnSeeTermsTouched(); });
  SetButtonAction(btnSeePrivacy, [this] { OnBtnSeePrivacyTouched(); });
  SetButtonAction(btnAgree, [this] { OnBtnAgreeTouched(); });
}

bool PopupTermsPrivacy::HasRequiredConsents() const {
  return tglTerms->IsOn() && tglPrivacy->IsOn();
}

void PopupTermsPrivacy::UpdateAgreeButton() {
  _btnImage->SetSprite(btnSprites.at(HasRequiredConsents() ? 1 : 0));
}

void PopupTermsPrivacy::OnBtnSeeTermsTouched() { OpenPage("terms"); }

void PopupTermsPrivacy::OnBtnSeePrivacyTouched() { OpenPage("privacy"); }

void PopupTermsPrivacy::OnBtnAgreeTouched() {
  // The button changes only its look and still takes taps, so the consents are checked again here.
  if (!HasRequiredConsents()) return;
  PushMessageManager::Instance()->UpdatePushStatus(tglPushDay->IsOn(), tglPushNight->IsOn());
  // Must stay the value that HasAgreed compares with, or the player counts as not having agreed.
  Platform::Preferences().SetInt(PreferenceKey::TermsPrivacyPolicyAgreements, 1);
  Platform::Preferences().Save();
  ClosePopup();
}

}  // namespace Lumaris
