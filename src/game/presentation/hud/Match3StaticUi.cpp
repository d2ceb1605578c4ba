/*
 * Sets up the players' badges, the boss display and the surrender button, and then changes only
 * when another part of the game calls it. Init fills a panel for each player and hides both the
 * boss icon and the boss label. Callers then show the icon of the coming boss, and swap it for the
 * label once the boss is there. Rejoin starts with the same Init and picks between the two from
 * the wave step stored in the room.
 */
#include "game/presentation/hud/Match3StaticUi.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/Property.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/waves/EWaveStep.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/match/Match3Config.h"
#include "game/presentation/hud/HudUtil.h"
#include "game/realtime/PlayerInfo.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/RelayWrapper.h"
#include "game/server/Server.h"
#include "game/ui/ShownNickname.h"

namespace Lumaris {
namespace {

constexpr Vec2 UserInfoSoloPosition{-190, -460};
constexpr Vec2 BossIconPunch{1.01f, 1.01f};
constexpr float BossIconPunchSeconds = 0.5f;
constexpr int BossIconVibrato = 5;

}  // namespace

void Match3UserInfoUi::BindFields(Fields& fields) {
  Match3UiBaseGroupable::BindFields(fields);
  BIND(imgLevelSymbol, txtLevel, txtId);
}

void Match3UserInfoUi::Init(int groupId) {
  Match3UiBaseGroupable::Init(groupId);
  PlaceInSoloEvent(UserInfoSoloPosition);
  // The card comes from the relay by group, so the relay has to know the players before this runs.
  const PlayerInfo& card = Server::Instance()->Relay->GetPlayerInfoByGroup(groupId);
  txtId->SetText(ShownNickname(card.NickName));
  txtLevel->SetText(ToText(card.Level));
  // Not waited for: the name and the level show at once, and the symbol follows when its sprite
  // has loaded.
  ShowLevelSymbol(card.Level);
}

std::vector<Rect> Match3UserInfoUi::DrawnRects() const {
  std::vector<Rect> drawn;
  // The symbol and the name are tested separately, so one can be reported while the other is
  // hidden or unbound.
  if (imgLevelSymbol && imgLevelSymbol->IsActiveAndEnabled()) {
    drawn.push_back(imgLevelSymbol->GetRect()->WorldRect());
  }
  if (txtId && txtId->IsActiveAndEnabled()) drawn.push_back(txtId->GetRect()->WorldRect());
  return drawn;
}

Task<> Match3UserInfoUi::ShowLevelSymbol(int level) {
  // If no sprite comes back, the image keeps the one it has.
  if (const Sprite symbol = co_await SpriteManager::LoadLevelIcon(level)) {
    imgLevelSymbol->SetSprite(symbol);
  }
}

void Match3StaticUi::BindFields(Fields& fields) {
  BIND(userInfoUis, rtBossContainer, imgBossType, txtBoss, btnSurrender);
}

void Match3StaticUi::Init() {
  for (int groupId = 0; groupId < std::ssize(userInfoUis); ++groupId) {
    // With two panels and a PlayerCount of 1, panel 0 is filled and panel 1 is hidden without
    // Init, so no card is asked for a player who is not there.
    const bool plays = groupId < Match3Config::PlayerCount;
    if (plays) userInfoUis[groupId]->Init(groupId);
    userInfoUis[groupId]->SetActive(plays);
  }
  rtBossContainer->SetActive(Match3Config::IsPvpMode());
  btnSurrender->SetActive(Match3Config::IsPvpMode());
  // Both the icon and the label start hidden, because the boss type is not known yet.
  imgBossType->SetActive(false);
  HideBossText();
  HudUtil::PlaceBetweenBoards(rtBossContainer);
  SetButtonAction(btnSurrender, [] { HudUtil::ConfirmSurrender(RelayWrapper::Surrender); });
}

void Match3StaticUi::Rejoin() {
  namespace Key = RelayHelper::CustomProperty;
  // Has to come first: Init hides the icon and the label, and would undo the choice made below.
  Init();
  // Each player's wave step is stored under a key chosen by actor number, so the local player's
  // side must be found before reading it.
  const bool isLower = RelayHelper::IsLowerActorNumberByGroupId(Match3Config::LocalUserGroupId);
  const EWaveStep step = RelayHelper::GetRoomPropertyOr(
      isLower ? Key::WaveStepLowerActor : Key::WaveStepHigherActor, EWaveStep::Wave);
  // In these two steps the boss is already on its way in or fighting, so the label is shown. In
  // any other step, versus shows the icon of the boss to come.
  if (step == EWaveStep::BossAssemble || step == EWaveStep::Boss) {
    HideBossTypeUi();
  } else if (Match3Config::IsPvpMode()) {
    // BossMeteo stands in when the room holds no boss type, and IsBoss is there to turn down a
    // stored value that is not a boss.
    DisplayBossTypeUi(RelayHelper::GetRoomPropertyOr(Key::BossType, EEnemyType::BossMeteo,
                                                     EnemyDataExtensions::IsBoss));
  }
}

void Match3StaticUi::HideBossTypeUi() {
  imgBossType->SetActive(false);
  txtBoss->SetActive(true);
}

void Match3StaticUi::DisplayBossTypeUi(EEnemyType type) {
  // The sprite is set before the image is shown, so the previous boss's icon does not appear. The
  // label is not touched here.
  imgBossType->SetSprite(HudUtil::BossTypeSprite(type));
  imgBossType->SetActive(true);
}

void Match3StaticUi::HideBossText() { txtBoss->SetActive(false); }

void Match3StaticUi::SetBossIconVisible(bool visible, bool scaleTween) {
  imgBossType->SetActive(visible);
  // Hiding needs no animation, and callers can also show the icon without one.
  if (!visible || !scaleTween) return;
  // A punch still running is brought to its end first. Otherwise the new one would start from a
  // scale in mid-swing and could leave the icon at the wrong size.
  CompleteTweens(imgBossType->GetNode());
  TweenPunch(imgBossType->GetNode(), EProperty::Scale, BossIconPunch, BossIconPunchSeconds,
             BossIconVibrato);
}

Vec3 Match3StaticUi::BossIconPosition() const { return imgBossType->GetNode()->Position(); }

std::vector<Rect> Match3StaticUi::PlayerBadgeRects() const {
  std::vector<Rect> drawn;
  for (const Ref<Match3UserInfoUi>& panel : userInfoUis) {
    // Panels hidden by Init for want of a player are passed over, so the list may be shorter than
    // the number of panels.
    if (!panel || !panel->IsActiveAndEnabled()) continue;
    const std::vector<Rect> own = panel->DrawnRects();
    drawn.insert(drawn.end(), own.begin(), own.end());
  }
  return drawn;
}

void Match3StaticUi::AddDrawnRects(std::vector<Rect>& rects) const {
  const std::vector<Rect> badges = PlayerBadgeRects();
  rects.insert(rects.end(), badges.begin(), badges.end());
  // The boss display and the surrender button are measured apart from the badges, and each adds a
  // rect only if DrawnRect returns one.
  if (const std::optional<Rect> drawn = HudUtil::DrawnRect(rtBossContainer->GetNode()))
    rects.push_back(*drawn);
  if (const std::optional<Rect> drawn = HudUtil::DrawnRect(btnSurrender->GetNode()))
    rects.push_back(*drawn);
}

}  // namespace Lumaris
