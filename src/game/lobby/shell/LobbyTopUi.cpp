/*
 * Fills the lobby's top bar from the user data in ServerModel and counts currencies up while
 * rewards are delivered. Notices enter at OnReceive: Ready stores an old and a new value for the
 * currency, Progress shows a point between them, and Complete shows the new one. Both these steps
 * and the full redraw of UpdateView write through ShowCount, which for trophies also moves the
 * gauge and picks the class badge.
 */
#include "game/lobby/shell/LobbyTopUi.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/lobby/ELobbyType.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/rewards/CurrencyDelivery.h"
#include "game/lobby/shell/TabSlider.h"
#include "game/popups/PopupManager.h"
#include "game/popups/profile/PopupSetting.h"
#include "game/popups/profile/PopupUserInfoMessage.h"
#include "game/server/ServerModel.h"
#include "game/ui/ShownNickname.h"

namespace Lumaris {
namespace {

const Models::Currency& Currency() { return ServerModel::Instance()->UserInit.Attr.Currency; }

// Whatever is neither diamonds nor gold is read as trophies, so a caller must first rule out
// currencies that the bar does not show.
int BalanceOf(CurrencyRewardType type) {
  if (type == CurrencyRewardType::Dia) return SaturateToInt(Currency().TotalDia());
  return SaturateToInt(type == CurrencyRewardType::Gold ? Currency().Gold : Currency().Trophy);
}

// A level without a row counts as 0, which gives a class with none below it a gauge that starts
// from nothing.
int TopTrophyOfClass(int level) {
  const auto row = Statics::Instance()->UserClass.Get(level);
  return row ? row->Trophy : 0;
}

}  // namespace

void LobbyTopUi::BindFields(Fields& fields) {
  BIND(imgLevel, imgExpSlider, imgDia, imgGold, imgTrophy, imgSettingNewIcon, imgNewMessage);
  BIND(txtNickname, txtExp, txtDia, txtGold);
  BIND(btnUserInfo, btnMessage, btnBuyDia, btnBuyCoin, btnSetting);
}

void LobbyTopUi::Init() {
  UpdateView();
  using Tab = PopupUserInfo::TabType;
  SetButtonAction(btnUserInfo,
                  [] { PopupManager::Instance()->ShowPopupUserInfo(Tab::TabProfile); });
  SetButtonAction(btnMessage, [] { PopupManager::Instance()->ShowPopupUserInfo(Tab::TabMessage); });
  SetButtonAction(btnBuyDia, [this] { MoveToShopItem(LobbyShop::Goods::Dia); });
  SetButtonAction(btnBuyCoin, [this] { MoveToShopItem(LobbyShop::Goods::Gold); });
  SetButtonAction(btnSetting, [] { PopupManager::Instance()->ShowPopupSetting(); });
}

void LobbyTopUi::OnEnable() {
  using enum EObserverKey;
  Listen({LobbyNickNameUpdated, LobbyCurrencyUpdated, LobbyCurrencyUpdateReady,
          LobbyCurrencyUpdateProgress, LobbyCurrencyUpdateComplete, LobbySettingNewIconUpdate,
          UnreadMessageUpdated});
}

void LobbyTopUi::OnReceive(EObserverKey key, Hashtable& param) {
  using namespace CurrencyDelivery;
  switch (key) {
    case EObserverKey::LobbyNickNameUpdated: return UpdateNickname();
    case EObserverKey::LobbyCurrencyUpdated: return UpdateView();
    case EObserverKey::LobbyCurrencyUpdateReady:
      return OnLobbyCurrencyUpdateReady(TypeOf(param), CountOf(param));
    case EObserverKey::LobbyCurrencyUpdateProgress:
      return OnLobbyCurrencyUpdateProgress(TypeOf(param), ProgressOf(param));
    case EObserverKey::LobbyCurrencyUpdateComplete:
      return OnLobbyCurrencyUpdateComplete(TypeOf(param));
    case EObserverKey::LobbySettingNewIconUpdate:
    case EObserverKey::UnreadMessageUpdated: return UpdateBadges();
    default: return;
  }
}

void LobbyTopUi::UpdateView() {
  const int level = Currency().Lv();
  ShowClass(level);
  UpdateNickname();
  // The class and the nickname are already drawn by now; a level unknown to the statics leaves the
  // counts and the badges as they were.
  if (!Statics::Instance()->UserClass.Contains(level)) {
    Log::Error("Static::Userclass doesn't have item {0}", level);
    return;
  }
  using enum CurrencyRewardType;
  for (const CurrencyRewardType type : {Trophy, Dia, Gold}) {
    ShowCount(type, BalanceOf(type));
    // A delivery under way must not end on a balance that has changed since it began.
    _oldAndNewValue[type].New = BalanceOf(type);
  }
  UpdateBadges();
}

void LobbyTopUi::ShowClass(int level) {
  if (level == _classShown) return;
  // Noted before the load begins, so that further calls for the same level, as a count-up makes at
  // each step, do not start it again.
  _classShown = level;
  Spawn(*this, [&] {
    return SpriteManager::LoadLevelIcon(level, [this, level](Sprite icon) {
      // A later count may have asked for another class while this one loaded.
      if (level != _classShown) return;
      // One that did not come is asked for again by the next count or redraw.
      if (!icon) {
        _classShown = 0;
        return;
      }
      imgLevel->SetAlpha(1);
      imgLevel->SetSprite(std::move(icon));
    });
  });
}

void LobbyTopUi::UpdateNickname() {
  const std::string& nickname = ServerModel::Instance()->UserInit.Account.Profile.Nickname;
  // A name not yet chosen may come as the text "null", which is no name to show.
  txtNickname->SetText(IsNullOrEmpty(nickname) ? "" : ShownNickname(nickname));
}

void LobbyTopUi::UpdateBadges() {
  imgSettingNewIcon->SetActive(PopupSetting::CheckNewIconRequired());
  imgNewMessage->SetActive(PopupUserInfoMessageView::HasUnreadMessage());
}

void LobbyTopUi::UpdateTrophyCount(int count) {
  // A row's trophies are the top of its class. If class 2 ends at 100 and class 3 at 200, a count
  // of 150 lies in class 3 with a share of 0.5, and the fill is 126 of 252 wide.
  const int level = Statics::Instance()->GetUserLevelByTrophy(count);
  const float share = InverseLerp(TopTrophyOfClass(level - 1), TopTrophyOfClass(level), count);
  // Any progress shows at least the fill's two rounded ends, which would otherwise be squeezed
  // into a sliver.
  const SpriteBorder caps = imgExpSlider->GetSprite().Border();
  const float width = share * TrophySliderMaxWidth;
  // With caps of 20 on either side, a share of 0.05 gives 12.6 and is drawn 40 wide, while a share
  // of 0 stays at 0 and shows no fill.
  imgExpSlider->GetRect()->SetSizeDelta(
      {width > 0 ? std::max(width, caps.left + caps.right) : 0, TrophySliderHeight});
}

void LobbyTopUi::MoveToShopItem(LobbyShop::Goods target) {
  // The scroll waits for the slide to end. If the deck holds the player on its tab, the move is
  // refused and the scroll is dropped with it.
  LobbyMain::Instance()->TabSlider()->MoveTab(
      ELobbyType::Shop, [target] { LobbyMain::Instance()->LobbyShop()->ScrollTo(target, -1); });
}

void LobbyTopUi::OnLobbyCurrencyUpdateReady(CurrencyRewardType type, int count) {
  // Without this test BalanceOf would take an unshown currency for trophies, and ShowCount would
  // have no label to write to.
  if (!GetTargetText(type)) return;
  _oldAndNewValue[type] = OldAndNewValue::Reaching(BalanceOf(type), count);
  // The label goes back to the old value first, so that the count-up has somewhere to start.
  ShowCount(type, _oldAndNewValue[type].Old);
}

void LobbyTopUi::OnLobbyCurrencyUpdateProgress(CurrencyRewardType type, float progress) {
  // Relies on the pair that Ready stored for this currency; progress only picks the point between
  // its two ends.
  if (GetTargetText(type)) ShowCount(type, _oldAndNewValue[type].At(progress));
}

void LobbyTopUi::OnLobbyCurrencyUpdateComplete(CurrencyRewardType type) {
  if (GetTargetText(type)) ShowCount(type, _oldAndNewValue[type].New);
}

// The type must have a label, as it is used here unchecked. UpdateView passes the three that do,
// and the delivery steps ask GetTargetText first.
void LobbyTopUi::ShowCount(CurrencyRewardType type, int count) {
  GetTargetText(type)->SetText(ToText(count));
  if (type != CurrencyRewardType::Trophy) return;
  UpdateTrophyCount(count);
  // The badge is the class of the count shown, so that a win's new class arrives with its
  // trophies and not before them.
  ShowClass(Statics::Instance()->GetUserLevelByTrophy(count));
}

// The empty result also serves the delivery steps as the test of whether the bar shows a currency
// at all.
Ref<Text> LobbyTopUi::GetTargetText(CurrencyRewardType type) const {
  if (type == CurrencyRewardType::Dia) return txtDia;
  if (type == CurrencyRewardType::Gold) return txtGold;
  return type == CurrencyRewardType::Trophy ? txtExp : nullptr;
}

Vec3 LobbyTopUi::DiaIconPosition() const { return imgDia->GetNode()->Position(); }

Vec3 LobbyTopUi::GoldIconPosition() const { return imgGold->GetNode()->Position(); }

Vec3 LobbyTopUi::TrophyIconPosition() const { return imgTrophy->GetNode()->Position(); }

}  // namespace Lumaris
