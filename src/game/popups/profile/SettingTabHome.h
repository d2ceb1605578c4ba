// The settings tab: volumes, language, sign-in, credits, support mail, player id, the two push
// switches and account deletion.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/tasks/Task.h"
#include "game/framework/events/ObserverManager.h"
#include "game/ui/UiItem.h"

namespace Velmora {
class Image;
class Slider;
class Text;
class Toggle;
}  // namespace Velmora

namespace Lumaris {

class SettingTabHome : public UiItem, public ObserverManager::IReceiver {
 public:
  /// Below this a volume is off.
  static constexpr float MuteThreshold = 0.1f;

  void BindFields(Fields& fields) override;
  void SetUp();
  void Dispose() {}
  void UpdateSnsLinkButton();
  void OnReceive(EObserverKey key, Hashtable& param) override;

  /// Asks first, then signs out and restarts the app.
  static void ShowLogoutAlert();
  /// The support mail's address, subject and body, ready for the mail app.
  static std::string SupportMailUrl(const std::string& address);
  /// Form escaping with spaces as %20; the `@` of an address stays as it is.
  static std::string EscapeURL(std::string_view text);

 private:
  void OnEnable() override;
  void OnDisable() override;

  void OnSldSfxChanged(float value);
  void OnSldBgmChanged(float value);
  void SaveSfxData();
  void SaveBgmData();
  void OnToggleNormalNotificationChanged(bool isOn);
  void OnToggleNightNotificationChanged(bool isOn);
  void AttachToggles();
  void OnBtnCsClicked();
  void CopyToClipboard();
  Task<> ShowUnregisterAlert();
  static Task<> ProcessUnregister();

  Ref<Button> btnManual, btnLanguage, btnSns, btnCredits, btnCs, btnUserId, btnUnregister;
  Ref<Slider> sldSfx, sldBgm;
  Ref<Toggle> tglNormalNotification, tglNightNotification;
  Ref<Text> txtBtnLanguage, txtBtnSnsLogin, txtBtnSnsLogout, txtBtnCredits, txtBtnCs;
  Ref<Text> txtBtnUserId, txtUnregister, txtSnsLinkAdvice;
  Ref<Image> imgSfx, imgBgm, imgSfxMute, imgBgmMute, imgSnsIcon, imgSnsLinkAdvice;
  Sprite spriteSnsIconGuest, spriteSnsIconApple, spriteSnsIconFacebook;

  bool _sfxValueChanged = false;
  bool _bgmValueChanged = false;
  Subscription _normalToggle, _nightToggle;
};

}  // namespace Lumaris
