// Asks a new player for the two consents that the game needs, and the two for push messages.
#pragma once

#include "engine/render/Sprite.h"
#include "game/popups/PopupBase.h"

namespace Velmora {
class Toggle;
}

namespace Lumaris {

class PopupTermsPrivacy : public PopupBase {
 public:
  static constexpr PopupAttribute Attribute{.AssetKey =
                                                "Popup/Lobby/PopupTermsPrivacy/PopupTermsPrivacy"};

  /// On this device, at any time.
  static bool HasAgreed();

  void BindFields(Fields& fields) override;

 private:
  void PreOpen() override;
  bool HasRequiredConsents() const;
  void UpdateAgreeButton();
  void OnBtnSeeTermsTouched();
  void OnBtnSeePrivacyTouched();
  void OnBtnAgreeTouched();

  Ref<Toggle> tglAgreeAll, tglTerms, tglPrivacy, tglPushDay, tglPushNight;
  Ref<Button> btnSeeTerms, btnSeePrivacy, btnAgree;
  /// The confirm button's inactive look, then its active one.
  std::vector<Sprite> btnSprites;
  Ref<Image> _btnImage;
};

}  // namespace Lumaris
