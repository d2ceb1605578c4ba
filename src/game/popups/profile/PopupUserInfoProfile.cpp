/*
 * Fills the profile page from ServerModel's UserInit and handles its two paid actions and the
 * sign-in buttons. SetUp does the first fill; while the component is enabled, observer events
 * redraw the nickname or the statistics from the same model. SetUp also reads both prices from the
 * system sheet, shows them and keeps them in fields, which the paid actions check through
 * CanAfford before they open their popups. No currency is spent here.
 */
#include "game/popups/profile/PopupUserInfoProfile.h"

#include "base/Log.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/GameManager.h"
#include "game/app/sns/Sns.h"
#include "game/data/rewards/RewardInfos.h"
#include "game/data/rewards/RewardParser.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/shell/TabSlider.h"
#include "game/lobby/shop/LobbyShop.h"
#include "game/popups/PopupManager.h"
#include "game/popups/profile/PopupUserInfo.h"
#include "game/popups/profile/SettingTabHome.h"
#include "game/server/ServerModel.h"
#include "game/ui/ShownNickname.h"
#include "platform/device/Device.h"

namespace Lumaris {
namespace {

constexpr float NotificationSeconds = 2;
constexpr float NicknameShopScrollSeconds = 0;
constexpr float ResetShopScrollSeconds = 0.2f;

// The three keys count as one currency: CanAfford checks them all against TotalDia.
bool IsDiamond(RewardInfo::SimpleItemKey key) {
  using enum RewardInfo::SimpleItemKey;
  return key == dia || key == dia_google || key == dia_ios;
}

/// Shows a price of the system sheet, and gives its item and amount.
std::pair<RewardInfo::SimpleItemKey, int> ShowPrice(std::string_view key, Image& icon,
                                                    Text& amount) {
  // Serves in two cases: when the sheet has no such key, and when its text cannot be read as a
  // price. It stands for the item dia and the amount 100.
  constexpr std::string_view DefaultPrice = "dia=>100";
  const std::string price = StaticsExtensions::GetSystem(key, std::string(DefaultPrice));
  // A price in a currency that the profile cannot take must not keep the profile from opening.
  const auto parse = [](std::string_view text) {
    const auto [item, count] = RewardParser::ParsePriceBnfStyle(text);
    return std::pair(RewardInfoExtension::TranslateSimpleItemKey(item), count);
  };
  std::pair<RewardInfo::SimpleItemKey, int> parsed;
  // After a failed parse the icon, the label and the returned pair all come from the default, so
  // the price shown and the price checked agree. Only out_of_range is caught; another exception
  // passes on to the caller.
  try {
    parsed = parse(price);
  } catch (const std::out_of_range&) {
    Log::Error("[PopupUserInfoProfile] {0} is no price: {1}", key, price);
    parsed = parse(DefaultPrice);
  }
  const auto [translated, count] = parsed;
  icon.SetSprite(RewardInfoExtension::ToRewardSprite(translated));
  amount.SetText(ToText(count));
  return {translated, static_cast<int>(count)};
}

}  // namespace

void PopupUserInfoProfile::BindFields(Fields& fields) {
  BIND(imgLevel, imgChangeNicknamePrice, imgResetMatchInfoPrice, txtLabelNickname, txtLabelWin);
  BIND(txtLabelLose, txtLabelWinningRate, txtLabelHighestPvpTrophy, txtLabelHighestCoopTrophy);
  BIND(txtNickname, txtWin, txtLose, txtWinningRate, txtHighestPvpTrophy, txtHighestCoopTrophy);
  BIND(txtChangeNicknamePrice, txtResetMatchInfoPrice, txtSnsLinkInfo, txtSnsLinkAdvice);
  BIND(txtSnsLinkApple, txtSnsLinkFacebook, btnChangeNickname, btnResetMatchInfo);
  BIND(btnSnsLinkApple, btnSnsLinkFacebook);
}

std::string PopupUserInfoProfile::WinningRateText(int64_t win, int64_t lose) {
  // With no defeats the rate is settled here, which also keeps 0 / 0 out of the division below.
  if (lose == 0) return win != 0 ? "100%" : "0%";
  // The later cast cuts the fraction off: 2 wins and 1 defeat make 66.67 and give 66%. The
  // precision matters near a whole number: 29 wins and 71 defeats round to 29 in float, while the
  // same steps in double end just below it and would give 28%.
  const float rate =
      static_cast<float>(win) / static_cast<float>(win + lose) * 100.f;  // single precision
  return Format("{0}%", static_cast<int>(rate));
}

void PopupUserInfoProfile::SetUp(Ref<PopupUserInfo> basePopup) {
  using enum Sns::PlatformType;
  _basePopup = std::move(basePopup);
  const auto& user = ServerModel::Instance()->UserInit;
  // The icon loads in a task of its own, so the rest of the page does not wait for it; the
  // callback sets the image once the sprite is there.
  Spawn(*this, [&] {
    return SpriteManager::LoadLevelIcon(user.Attr.Currency.Lv(),
                                        [this](Sprite icon) { imgLevel->SetSprite(icon); });
  });
  txtNickname->SetText(ShownNickname(user.Account.Profile.Nickname));
  UpdateMatchStatistics();

  txtLabelNickname->SetKey("COMMON_TEXT_ID");
  txtLabelWin->SetKey("COMMON_TEXT_WIN");
  txtLabelLose->SetKey("COMMON_TEXT_DEFEAT");
  txtLabelWinningRate->SetKey("COMMON_TEXT_WIN_RATE");
  txtLabelHighestPvpTrophy->SetKey("COMMON_TEXT_HIGHEST_TROPHIES");
  txtLabelHighestCoopTrophy->SetKey("COMMON_TEXT_HIGHEST_WAVES");
  txtSnsLinkInfo->SetKey("POPUP_SETTING_SNS_LOGIN");

  // This value lasts only for a platform type without a case of its own; the guest, apple and
  // facebook cases below set the button again.
  btnSnsLinkApple->SetActive(Device::IsApple());
  switch (Sns::Instance()->GetPlatformType()) {
    case guest: {
      txtSnsLinkAdvice->SetKey("POPUP_SETTING_SNS_LOGIN_ADVICE");
      txtSnsLinkApple->SetText(SnsExtension::ToPlatformName(apple));
      txtSnsLinkFacebook->SetText(SnsExtension::ToPlatformName(facebook));
      SetButtonAction(btnSnsLinkApple, [] { Sns::Instance()->TryToLinkSns(apple); });
      SetButtonAction(btnSnsLinkFacebook, [] { Sns::Instance()->TryToLinkSns(facebook); });
      btnSnsLinkFacebook->SetActive(true);
      btnSnsLinkApple->SetActive(Device::RuntimePlatform() == ERuntimePlatform::IPhone);
      break;
    }
    case apple:
    case facebook: {
      // A linked account leaves one button, its own, which now leads to the logout alert; the
      // other is hidden.
      const bool isApple = Sns::Instance()->GetPlatformType() == apple;
      txtSnsLinkAdvice->SetKey(isApple ? "POPUP_SETTING_SNS_APPLE_LINKED"
                                       : "POPUP_SETTING_SNS_FB_LINKED");
      (isApple ? txtSnsLinkApple : txtSnsLinkFacebook)->SetKey("POPUP_SETTING_SNS_LOGOUT");
      SetButtonAction(isApple ? btnSnsLinkApple : btnSnsLinkFacebook,
                      [this] { ShowLogoutAlertPopup(); });
      btnSnsLinkApple->SetActive(isApple);
      btnSnsLinkFacebook->SetActive(!isApple);
      break;
    }
    default: break;
  }

  SetChangeNicknamePrice();
  SetResetMatchInfoPrice();
  SetButtonAction(btnChangeNickname, [this] { ChangeNickname(); });
  SetButtonAction(btnResetMatchInfo, [this] { ResetMatchInfo(); });
}

void PopupUserInfoProfile::OnEnable() {
  // Events count only while the page is enabled. OnReceive takes nothing from the event's table
  // and reads the new values from ServerModel.
  ObserverManager::Instance()->Register(this, EObserverKey::LobbyMatchStatisticsUpdated);
  ObserverManager::Instance()->Register(this, EObserverKey::LobbyNickNameUpdated);
}

void PopupUserInfoProfile::OnDisable() { ObserverManager::Instance()->Unregister(this); }

void PopupUserInfoProfile::OnReceive(EObserverKey key, Hashtable&) {
  if (key == EObserverKey::LobbyNickNameUpdated) {
    txtNickname->SetText(ShownNickname(ServerModel::Instance()->UserInit.Account.Profile.Nickname));
  } else if (key == EObserverKey::LobbyMatchStatisticsUpdated) {
    UpdateMatchStatistics();
  }
}

void PopupUserInfoProfile::UpdateMatchStatistics() {
  const auto& statistics = ServerModel::Instance()->UserInit.Match.Statistics;
  txtWin->SetText(ToText(statistics.Pvp.Win));
  txtLose->SetText(ToText(statistics.Pvp.Lose));
  txtHighestPvpTrophy->SetText(ToText(statistics.Pvp.MaxTrophy));
  txtHighestCoopTrophy->SetText(ToText(statistics.Coop.MaxWave));
  // The rate counts PvP matches alone; co-op adds only its highest wave to the page.
  txtWinningRate->SetText(WinningRateText(statistics.Pvp.Win, statistics.Pvp.Lose));
}

void PopupUserInfoProfile::SetChangeNicknamePrice() {
  // ShowPrice returns what it displayed, so ChangeNickname later checks the same price that the
  // player sees.
  std::tie(_payingTypeToChangeNickname, _priceToChangeNickname) = ShowPrice(
      StaticSystem::ChangeNicknamePrice, *imgChangeNicknamePrice, *txtChangeNicknamePrice);
}

void PopupUserInfoProfile::SetResetMatchInfoPrice() {
  std::tie(_payingTypeToResetMatch, _priceToResetMatch) =
      ShowPrice(StaticSystem::ResetMatchPrice, *imgResetMatchInfoPrice, *txtResetMatchInfoPrice);
}

bool PopupUserInfoProfile::CanAfford(SimpleItemKey key, int price, float shopScrollSeconds) {
  const auto& currency = ServerModel::Instance()->UserInit.Attr.Currency;
  const bool isDiamond = IsDiamond(key);
  // A balance equal to the price is enough. Only diamonds and gold are compared: any other
  // currency passes as affordable, so the messages below need just two cases.
  if (isDiamond ? currency.TotalDia() >= price
                : key != SimpleItemKey::gold || currency.Gold >= price) {
    return true;
  }
  PopupManager::Instance()->ShowNotification(
      LocaleUtil::ToLocale(isDiamond ? "NOT_ENOUGH_DIA" : "NOT_ENOUGH_GOLD"), NotificationSeconds);
  // The popup may be gone already, so the reference is tested. After it closes, only locals and
  // the lobby are used, not this component's members.
  if (_basePopup) _basePopup->ClosePopup();
  const Ref<LobbyMain> lobby = LobbyMain::Instance();
  // The shop is scrolled to the currency that fell short before its tab is brought in.
  lobby->LobbyShop()->ScrollTo(isDiamond ? LobbyShop::Goods::Dia : LobbyShop::Goods::Gold,
                               shopScrollSeconds);
  lobby->TabSlider()->MoveTab(ELobbyType::Shop);
  return false;
}

void PopupUserInfoProfile::ChangeNickname() {
  if (!CanAfford(_payingTypeToChangeNickname, _priceToChangeNickname, NicknameShopScrollSeconds)) {
    return;
  }
  PopupManager::Instance()->ShowPopupNickname(true);
}

void PopupUserInfoProfile::ResetMatchInfo() {
  // If the player cannot pay, the shop scrolls over 0.2 seconds here, where the nickname change
  // passes 0.
  if (!CanAfford(_payingTypeToResetMatch, _priceToResetMatch, ResetShopScrollSeconds)) return;
  PopupManager::Instance()->ShowPopupResetMatchInfo();
}

void PopupUserInfoProfile::ShowLogoutAlertPopup() { SettingTabHome::ShowLogoutAlert(); }

}  // namespace Lumaris
