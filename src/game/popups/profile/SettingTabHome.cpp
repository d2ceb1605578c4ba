/*
 * Fills the settings tab from the stored volumes, the account's push agreements and the current
 * sign-in, and passes the player's changes on. Slider moves act on the sound at once but reach the
 * preferences only when the tab is disabled, while a push switch is reported as soon as it flips.
 * SetUp sets the controls silently and attaches the slider and button handlers; the toggle
 * handlers live from OnEnable to OnDisable. Signing out and deleting the account both pass an
 * alert first, and the deletion runs under the process, so it can outlive the tab.
 */
#include "game/popups/profile/SettingTabHome.h"

#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/app/GameManager.h"
#include "game/app/PushMessageManager.h"
#include "game/app/WebPageConfig.h"
#include "game/app/sns/Sns.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/config/PreferenceKey.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/popups/PopupManager.h"
#include "game/popups/account/PushStatus.h"
#include "game/popups/common/PopupAlert.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/Platform.h"
#include "platform/device/Device.h"

namespace Lumaris {
namespace {

// The support button stands at -391 while the sign-in advice shows and at -333 once it is hidden,
// 58 units apart.
constexpr Vec2 SupportButtonForGuest{0, -391};
constexpr Vec2 SupportButtonWhenLinked{0, -333};
constexpr float NotificationSeconds = 2;
constexpr float MutedAlpha = 0.5f;
constexpr const char* Rule = "________________";

// A volume that was never stored reads as 1, so a first start has full sound.
float StoredVolume(const char* key) { return Platform::Preferences().GetFloat(key, 1); }

void ShowSpeaker(Image& speaker, Image& mute, bool isOn) {
  speaker.SetAlpha(isOn ? 1 : MutedAlpha);
  mute.SetActive(!isOn);
}

// Plain ASCII ranges, independent of the locale, so the bytes of a multi-byte character never pass
// as letters and get escaped.
bool IsUnreserved(char letter) {
  return (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') ||
         (letter >= '0' && letter <= '9') || letter == '-' || letter == '_' || letter == '.';
}

// Works byte by byte: whatever is neither unreserved nor listed in keep becomes a percent sign and
// two hex digits. A space, 32, gives 32 >> 4 = 2 and 32 & 15 = 0, so %20; a line break, 10, gives
// %0A.
std::string Escape(std::string_view text, std::string_view keep) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string escaped;
  for (const char letter : text) {
    if (IsUnreserved(letter) || keep.find(letter) != std::string_view::npos) {
      escaped += letter;
      continue;
    }
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would index before the
    // table. As an unsigned byte it gives 12 and 3, so %C3.
    const auto byte = static_cast<unsigned char>(letter);
    escaped += {'%', Digits[byte >> 4], Digits[byte & 15]};
  }
  return escaped;
}

}  // namespace

void SettingTabHome::BindFields(Fields& fields) {
  BIND(btnManual, btnLanguage, btnSns, btnCredits, btnCs, btnUserId, btnUnregister);
  BIND(sldSfx, sldBgm, tglNormalNotification, tglNightNotification);
  BIND(txtBtnLanguage, txtBtnSnsLogin, txtBtnSnsLogout, txtBtnCredits, txtBtnCs, txtBtnUserId);
  BIND(txtUnregister, txtSnsLinkAdvice, imgSfx, imgBgm, imgSfxMute, imgBgmMute, imgSnsIcon);
  BIND(imgSnsLinkAdvice, spriteSnsIconGuest, spriteSnsIconApple, spriteSnsIconFacebook);
}

void SettingTabHome::SetUp() {
  const float sfx = StoredVolume(PreferenceKey::UserSettingSfxOn);
  const float bgm = StoredVolume(PreferenceKey::UserSettingBgmOn);
  // Set without notifying, so that showing the stored values does not mark them as changed and
  // have them saved again.
  sldSfx->SetValueWithoutNotify(sfx);
  sldBgm->SetValueWithoutNotify(bgm);
  // Above zero is test enough here, because the save methods store a muted volume as 0 and not as
  // the slider's position below MuteThreshold.
  ShowSpeaker(*imgSfx, *imgSfxMute, sfx > 0);
  ShowSpeaker(*imgBgm, *imgBgmMute, bgm > 0);

  txtBtnLanguage->SetKey("POPUP_SETTING_LANGUAGE");
  txtBtnCredits->SetKey("POPUP_SETTING_CREDITS");
  txtBtnCs->SetKey("POPUP_SETTING_SUPPORT");
  // CopyToClipboard reads the id back out of this label as the part after the first colon, so the
  // two have to change together.
  txtBtnUserId->SetText(Format("{0} : {1}", LocaleUtil::ToLocale("POPUP_SETTING_PLAYER_ID"),
                               ServerModel::Instance()->UserInit.UserId));
  txtUnregister->SetKey("POPUP_UNREGISTER_TITLE");
  UpdateSnsLinkButton();

  AddDisposable(sldSfx->ValueChanged.Subscribe(this, [this](float v) { OnSldSfxChanged(v); }));
  AddDisposable(sldBgm->ValueChanged.Subscribe(this, [this](float v) { OnSldBgmChanged(v); }));

  // The manager is looked up at each click; no handler keeps hold of it.
  const auto popups = [] { return PopupManager::Instance(); };
  SetButtonAction(btnManual, [popups] { popups()->ShowPopupGameManual(); });
  SetButtonAction(btnLanguage, [popups] { popups()->ShowPopupChangeLanguage(); });
  SetButtonAction(btnSns, [popups] {
    // Asked at click time, so the same handler fits before and after a sign-in.
    if (Sns::Instance()->GetPlatformType() == Sns::PlatformType::guest) {
      popups()->ShowPopupSnsLink();
    } else {
      ShowLogoutAlert();
    }
  });
  SetButtonAction(btnCredits, [popups] { popups()->ShowPopupCredit(); });
  SetButtonAction(btnCs, [this] { OnBtnCsClicked(); });
  SetButtonAction(btnUserId, [this] { CopyToClipboard(); });
  SetButtonAction(btnUnregister, [this] { ShowUnregisterAlert(); }, ButtonType::Select);

  const auto& info = ServerModel::Instance()->UserInit.Account.Info;
  const bool normal = info.AgreePush.Agree;
  const bool night = info.AgreePushNight.Agree;
  // Silent as well: if the toggle handlers are already attached, a notified change would open a
  // push alert that no player asked for.
  tglNormalNotification->SetIsOnWithoutNotify(normal);
  tglNightNotification->SetIsOnWithoutNotify(night);
  // The silent toggles run no handler, so the push manager is given the account's two agreements
  // directly.
  PushMessageManager::Instance()->UpdatePushStatus(normal, night);
}

void SettingTabHome::UpdateSnsLinkButton() {
  using enum Sns::PlatformType;
  const Sns::PlatformType type = Sns::Instance()->GetPlatformType();
  // Another sign-in type leaves the button as it was. Past this line anything but guest is apple
  // or facebook, which the two-way icon choice below relies on.
  if (type != guest && type != apple && type != facebook) return;
  const bool isGuest = type == guest;
  txtBtnSnsLogin->SetActive(isGuest);
  txtBtnSnsLogout->SetActive(!isGuest);
  imgSnsIcon->SetActive(!isGuest);
  imgSnsLinkAdvice->SetActive(isGuest);
  txtSnsLinkAdvice->SetActive(isGuest);
  if (isGuest) {
    txtBtnSnsLogin->SetKey("POPUP_SETTING_SNS_LOGIN");
    txtSnsLinkAdvice->SetKey("POPUP_SETTING_SNS_LOGIN_ADVICE");
  } else {
    txtBtnSnsLogout->SetKey("POPUP_SETTING_SNS_LOGOUT");
    imgSnsIcon->SetSprite(type == apple ? spriteSnsIconApple : spriteSnsIconFacebook);
  }
  btnCs->GetRect()->SetAnchoredPosition(isGuest ? SupportButtonForGuest : SupportButtonWhenLinked);
}

void SettingTabHome::OnReceive(EObserverKey key, Hashtable&) {
  if (key == EObserverKey::LobbySnsLoggedIn) UpdateSnsLinkButton();
}

void SettingTabHome::OnEnable() {
  // OnDisable drops these subscriptions, so each enable has to make them anew.
  AttachToggles();
  ObserverManager::Instance()->Register(this, EObserverKey::LobbySnsLoggedIn);
}

void SettingTabHome::OnDisable() {
  _normalToggle.Dispose();
  _nightToggle.Dispose();
  // Written once as the tab goes away and not at each slider step, and only for a volume that was
  // moved.
  if (_sfxValueChanged) SaveSfxData();
  if (_bgmValueChanged) SaveBgmData();
  ObserverManager::Instance()->Unregister(this);
}

void SettingTabHome::AttachToggles() {
  _normalToggle = tglNormalNotification->ValueChanged.Subscribe(
      this, [this](bool isOn) { OnToggleNormalNotificationChanged(isOn); });
  _nightToggle = tglNightNotification->ValueChanged.Subscribe(
      this, [this](bool isOn) { OnToggleNightNotificationChanged(isOn); });
}

// At exactly 0.1 the sound is still on. At 0.05 it is off: the volume becomes 0 and running sounds
// stop, though the slider itself stays at 0.05.
void SettingTabHome::OnSldSfxChanged(float value) {
  _sfxValueChanged = true;
  SoundManager::GlobalSoundsVolume = value;
  SoundManager::SfxOn = value >= MuteThreshold;
  if (!SoundManager::SfxOn) {
    SoundManager::GlobalSoundsVolume = 0;
    SoundManager::StopAllSounds();
  }
  ShowSpeaker(*imgSfx, *imgSfxMute, SoundManager::SfxOn);
}

void SettingTabHome::OnSldBgmChanged(float value) {
  _bgmValueChanged = true;
  SoundManager::GlobalMusicVolume = value;
  // Read before the new state overwrites it, as only the step from off to on must start the music
  // again. Dragging from 0.3 to 0.05 stops it, from 0.05 to 0.2 loads the lobby track, and from
  // 0.2 to 0.4 merely changes the volume.
  const bool wasOn = SoundManager::BgmOn;
  SoundManager::BgmOn = value >= MuteThreshold;
  if (!SoundManager::BgmOn) {
    SoundManager::GlobalMusicVolume = 0;
    SoundManager::StopAllMusic(0);
  } else if (!wasOn) {
    SoundManager::LoadAndPlayBgm("LocalSounds/Bgm/bgm_lobby", "bgm_lobby");
  }
  ShowSpeaker(*imgBgm, *imgBgmMute, SoundManager::BgmOn);
}

// A muted volume is stored as 0, or the next start would find it on.
void SettingTabHome::SaveSfxData() {
  // Cleared here, so a later disable without another move writes nothing.
  _sfxValueChanged = false;
  Platform::Preferences().SetFloat(PreferenceKey::UserSettingSfxOn,
                                   SoundManager::SfxOn ? sldSfx->Value() : 0);
  Platform::Preferences().Save();
}

void SettingTabHome::SaveBgmData() {
  _bgmValueChanged = false;
  Platform::Preferences().SetFloat(PreferenceKey::UserSettingBgmOn,
                                   SoundManager::BgmOn ? sldBgm->Value() : 0);
  Platform::Preferences().Save();
}

void SettingTabHome::OnToggleNormalNotificationChanged(bool isOn) {
  const Ref<PushMessageManager> push = PushMessageManager::Instance();
  // The normal switch takes the night one with it, so both statuses get the same value.
  push->UpdatePushStatus(isOn, isOn);
  push->UpdateSubscribeStatus();
  // Moved silently, or the night handler would report the change a second time and open an alert
  // of its own.
  if (tglNightNotification->IsOn() != isOn) tglNightNotification->SetIsOnWithoutNotify(isOn);
  PopupManager::Instance()->ShowPopupPushAlert(isOn ? PushStatus::PushOn : PushStatus::PushOff);
}

void SettingTabHome::OnToggleNightNotificationChanged(bool isOn) {
  const Ref<PushMessageManager> push = PushMessageManager::Instance();
  // Switching night on forces both statuses to true. Switching it off keeps the normal one as the
  // push manager holds it, so with normal pushes on the call gets true and false.
  push->UpdatePushStatus(isOn || push->NormalPushStatus(), isOn);
  push->UpdateSubscribeStatus();
  // Night pushes need the normal ones; switching those on runs their own handler first.
  if (isOn && !tglNormalNotification->IsOn()) tglNormalNotification->SetIsOn(true);
  PopupManager::Instance()->ShowPopupPushAlert(isOn ? PushStatus::NightOn : PushStatus::NightOff);
}

// Keeps nothing beyond the unreserved characters, so even an @ becomes %40 here. SupportMailUrl
// lets it stand in the address alone.
std::string SettingTabHome::EscapeURL(std::string_view text) { return Escape(text, ""); }

std::string SettingTabHome::SupportMailUrl(const std::string& address) {
  const Ref<Sns> sns = Sns::Instance();
  std::string body = LocaleUtil::ToLocale("POPUP_SETTING_CS_BODY") + "\n";
  body += "\n\n\n";
  body += std::string(Rule) + "\n";
  // The labels of these details are fixed English, whatever language the text above them is in.
  body += "Platform Name : " + sns->GetPlatformName() + "\n";
  body += "Platform Id : " + sns->GetPlatformId() + "\n";
  body += Format("User Id : {0}", ServerModel::Instance()->UserInit.UserId) + "\n";
  body += "Device Model : " + Device::Model() + "\n";
  body += "Device OS : " + Device::OperatingSystem() + "\n";
  body += std::string(Rule) + "\n";
  // The sheet's address is escaped as well, so that it cannot add fields of its own to the mail.
  return "mailto:" + Escape(address, "@") +
         "?subject=" + EscapeURL(LocaleUtil::ToLocale("POPUP_SETTING_CS_SUBJECT")) +
         "&body=" + EscapeURL(body);
}

void SettingTabHome::OnBtnCsClicked() {
  const std::string address = StaticsExtensions::GetSystem(
      StaticSystem::CsEmailAddress, WebPageConfig::Url("supportMail", "other"));
  // Where no mail app opens, the player still learns where to write.
  PopupManager::Instance()->OpenLink(
      SupportMailUrl(address),
      Format(LocaleUtil::ToLocale("POPUP_SETTING_CS_NOT_OPENED"), address));
}

// From a label ending in " : 12345" the part after the first colon is " 12345", and trimming
// leaves "12345". A label without a colon is copied whole.
void SettingTabHome::CopyToClipboard() {
  const std::string label = txtBtnUserId->GetText();
  const size_t colon = label.find(':');
  ExtensionMethod::CopyToClipboard(
      Trim(colon == std::string::npos ? label : label.substr(colon + 1)));
  PopupManager::Instance()->ShowNotification(LocaleUtil::ToLocale("POPUP_SETTING_USER_ID_COPIED"),
                                             NotificationSeconds);
}

void SettingTabHome::ShowLogoutAlert() {
  PopupManager::Instance()->ShowAlertTwoButton(LocaleUtil::ToLocale("POPUP_ALERT_TITLE"),
                                               LocaleUtil::ToLocale("POPUP_SETTING_LOGOUT_ALERT"),
                                               [](bool isOk) {
                                                 // Cancel changes nothing; OK signs out first and
                                                 // only then resets the app.
                                                 if (!isOk) return;
                                                 Sns::Instance()->Logout();
                                                 GameManager::ResetApp();
                                               });
}

Task<> SettingTabHome::ShowUnregisterAlert() {
  const Ref<PopupAlert> alert = co_await PopupManager::Instance()->ShowAlertTwoButton(
      LocaleUtil::ToLocale("POPUP_UNREGISTER_TITLE"),
      LocaleUtil::ToLocale("POPUP_UNREGISTER_CONTENTS"), [](bool isOk) {
        // The player's word stands though the settings that asked have gone, closed under the
        // alert or in the same sweep of every popup as it: before, an OK then was dropped, and
        // one pressed a moment sooner had the account deleted while the game played on with it.
        if (isOk) Spawn(Owner::Process(), &ProcessUnregister);
      });
  // The alert may come back null, and then there is no button to mark.
  if (alert) alert->MarkOkDestructive();
}

// Static and free of the tab's members, because it may run on after the tab has gone.
Task<> SettingTabHome::ProcessUnregister() {
  // One flag for the whole process: the tab may be opened afresh while a request is under way, and
  // a second call then ends at once.
  static bool isUnregistering = false;
  if (isUnregistering) co_return;
  // Held across the wait for the server and released on every way out, so a failed request can be
  // tried again.
  const ScopedFlag unregistering(isUnregistering);
  const Ref<Sns> sns = Sns::Instance();
  const ResponseData response = co_await Server::Instance()->UserUnregister(
      sns->GetPlatformName(), sns->GetPlatformId(), ServerModel::Instance()->Token());
  // After a failed answer the game simply goes on.
  if (response.Success) GameManager::Instance()->Unregister();
}

}  // namespace Lumaris
