/*
 * Draws one level of the season pass and claims its rewards. UpdateContent looks the level up by
 * id, fills the free and the paid track, and has UpdateLook colour both from the pass in
 * ServerModel. A press goes through Press, which shows a preview for a level not yet reached and
 * otherwise starts Claim; after the answer the whole list is reloaded, so the new state comes back
 * through UpdateContent. Cells are recycled, so whatever a level sets must be set again, or
 * hidden, for the next one.
 */
#include "game/lobby/seasonpass/UiSeasonPassCell.h"

#include <algorithm>

#include "base/Log.h"
#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/rewards/RewardParser.h"
#include "game/data/rewards/RewardTypes.h"
#include "game/data/statics/Statics.h"
#include "game/framework/events/ObserverManager.h"
#include "game/lobby/rewards/RewardEffect.h"
#include "game/lobby/towers/TowerLook.h"
#include "game/popups/PopupManager.h"
#include "game/popups/rewards/RewardManager.h"
#include "game/server/ResponseData.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "game/skills/EBlockSkillType.h"
#include "game/ui/ScrollViewController.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

using ERewardKind = RewardInfo::ESimpleRewardType;

constexpr Vec2 TowerFrameSize{65, 70};
constexpr Vec2 IconSize{70, 70};
constexpr Vec3 FlightOffset{50, 0, 0};

constexpr Color LockedColor = Color::FromHex(0x4D4D4D);
constexpr Color ClaimedColor = Color::FromHex(0x666666);
// White at alpha 0x9A, 154 of 255, so an unreached reward shows at about 60 percent.
constexpr Color UnreachedColor = Color::FromBytes(255, 255, 255, 0x9A);

const Models::SeasonPass& Pass() { return ServerModel::Instance()->UserInit.Attr.SeasonPass; }

// The list owns the bubble and listens for this notice, so the cell needs no reference to it.
void HideBubble() {
  ObserverManager::Instance()->Notify(EObserverKey::LobbyHomeHideSeasonPassNotEnoughExp);
}

}  // namespace

// The widget names are built from the track's name: "FreeItem" gives btnFreeItem, imgFreeItem,
// imgFreeItemSub and so on, which the layout must match.
void UiSeasonPassCell::Track::Bind(Fields& fields, const std::string& name) {
  fields.Required("btn" + name, Face);
  fields.Required("img" + name, Icon);
  fields.Required("img" + name + "Sub", TowerIcon);
  fields.Required("img" + name + "Status", Status);
  fields.Required("img" + name + "Claimable", Claimable);
  fields.Required("txt" + name + "Value", Value);
}

void UiSeasonPassCell::Track::ShowReward(const std::string& expression) {
  const auto rewards = RewardParser::ParseRewardBnfStyle(expression);
  // An expression that does not parse leaves Reward empty, which hides the track and makes Press
  // ignore it.
  Reward = rewards ? rewards->ToSimpleReward() : std::nullopt;
  Face->SetActive(Reward.has_value());
  if (!Reward) return;

  const bool isTower = Reward->Type == ERewardKind::Block;
  if (isTower) {
    // For a tower, the sub id names which tower it is, not an amount.
    const int tower = CountInfo::IntValueOf(Reward->SubIdCountInfo);
    TowerLook::Show(Icon, TowerIcon, EBlockSkillTypeExtension::FromId(tower));
  } else if (Reward->Type == ERewardKind::SimpleItem &&
             Reward->SimpleItemKey == RewardInfo::SimpleItemKey::coop_key) {
    // Keys have no reward picture of their own.
    Icon->SetSprite(Sprite::Find("Kit/icon_key"));
  } else {
    Icon->SetSprite(Reward->GetSprite());
  }
  // Set on both paths, since a recycled cell may still have the other kind's size.
  Icon->GetRect()->SetSizeDelta(isTower ? TowerFrameSize : IconSize);
  TowerIcon->SetActive(isTower);
  Value->SetActive(Reward->Type == ERewardKind::SimpleItem);
  Value->SetText(CountInfoExtension::ToStringValue(Reward->CountInfo));
}

void UiSeasonPassCell::BindFields(Fields& fields) {
  _free.Bind(fields, "FreeItem");
  _paid.Bind(fields, "PaidItem");
  BIND(imgRequiredExp, txtRequiredExp, spriteCheck, spriteLock);
}

// The handlers are bound once but read _itemId and Reward at the press, so they follow the cell
// from level to level.
void UiSeasonPassCell::OnAwake() {
  _free.Face->Clicked.Subscribe(this, [this] { ClaimFreeItem(); });
  _paid.Face->Clicked.Subscribe(this, [this] { ClaimPaidItem(); });
}

void UiSeasonPassCell::UpdateContent(const UiSeasonPassCellData& data) {
  const auto level = Statics::Instance()->SeasonPass.Get(data.id);
  // Stored before the lookup is checked, so a spacer reports its own id and a search by ItemId
  // cannot find the level held before.
  _itemId = data.id;
  imgRequiredExp->SetActive(level != nullptr);
  txtRequiredExp->SetActive(level != nullptr);
  if (!level) {
    // The spacer's id has no level by design, so only other unknown ids are logged.
    if (data.id != UiSeasonPassCellData::Empty) Log::Error("Not Defined Royal Pass Id {}", data.id);
    // Hidden too, so a recycled cell shows nothing of the level it held before.
    _free.Face->SetActive(false);
    _paid.Face->SetActive(false);
    return;
  }
  _itemExp = level->Exp;
  txtRequiredExp->SetText(_itemExp == 0 ? "FREE" : ToText(_itemExp));
  _free.ShowReward(level->FreeRewards);
  _paid.ShowReward(level->PaidRewards);
  // Comes after _itemId and _itemExp are set, since the look is worked out from both.
  UpdateExpSprite();
}

// Meeting the requirement exactly is enough: 200 experience reaches a level that asks for 200.
bool UiSeasonPassCell::IsReached() const { return Pass().Exp >= _itemExp; }

bool UiSeasonPassCell::IsClaimed(const Track& track) const {
  return std::ranges::any_of(track.IsPaid ? Pass().ClaimedPaid : Pass().ClaimedFree,
                             [this](const auto& claim) { return claim.Id == _itemId; });
}

void UiSeasonPassCell::UpdateExpSprite() {
  UpdateLook(_free);
  UpdateLook(_paid);
}

// Being locked outranks being claimed, and being claimed outranks being unreached. A paid reward
// asking for 200, seen at 300 experience without premium, gets the lock and the dark tint and no
// claimable mark, though its level is reached.
void UiSeasonPassCell::UpdateLook(const Track& track) {
  const bool isLocked = track.IsPaid && !Pass().Enabled;
  const bool isClaimed = IsClaimed(track);
  track.Status->SetActive(isLocked || isClaimed);
  track.Status->SetSprite(isLocked ? spriteLock : spriteCheck);
  // Follows the sprite change, because the size is taken from the sprite now set.
  track.Status->SetNativeSize();
  track.Claimable->SetActive(!isLocked && !isClaimed && IsReached());

  Color color = IsReached() ? Color::White() : UnreachedColor;
  if (isClaimed) color = ClaimedColor;
  // The last assignment wins, so this order is what ranks the states.
  if (isLocked) color = LockedColor;
  track.Face->GetImage()->SetColor(color);
  track.Icon->SetColor(color);
  track.TowerIcon->SetColor(color);
  track.Value->SetColor(color);
}

void UiSeasonPassCell::ClaimFreeItem() {
  if (!RewardEffect::IsDisplaying) Press(_free);
}

// Without premium, a press opens the season pass popup whether or not the level is reached; Press
// is left for premium players.
void UiSeasonPassCell::ClaimPaidItem() {
  if (RewardEffect::IsDisplaying) return;
  if (Pass().Enabled) return Press(_paid);
  HideBubble();
  PopupManager::Instance()->ShowPopupSeasonPass();
  Analytics::LogEventToBoth("lobby_galaxy_pass_popup");
}

void UiSeasonPassCell::Press(const Track& track) {
  if (!track.Reward) return;
  if (!IsReached()) return ShowPreview(track);
  HideBubble();
  // The flag covers both tracks of the cell, so while one claim waits for its answer the other
  // reward cannot be claimed from here either.
  if (_isClaiming || IsClaimed(track)) return;
  // The start point is taken now, before the wait, as the list may scroll and carry the cell away.
  Claim(track.IsPaid, _itemId, *track.Reward, track.Face->GetNode()->Position() + FlightOffset);
}

// Boxes open a popup with their contents, and an id without a box shows nothing. Other rewards
// raise the bubble that asks for more experience.
void UiSeasonPassCell::ShowPreview(const Track& track) {
  const Ref<Statics> statics = Statics::Instance();
  const int boxId = CountInfo::IntValueOf(track.Reward->SubIdCountInfo);
  if (track.Reward->Type == ERewardKind::Box) {
    if (const auto box = statics->GetRewardBoxById(boxId))
      PopupManager::Instance()->ShowPopupBoxInfo(box);
  } else if (track.Reward->Type == ERewardKind::ClassBox) {
    // For a class box, the sub id holds a box type rather than the id of one box.
    const auto box = statics->GetClassBoxByTypeAndUserClass(static_cast<BoxRewardType>(boxId));
    if (box) PopupManager::Instance()->ShowPopupBoxInfo(box, false);
  } else {
    // The list ignores the notice unless both keys are present. It finds the cell by item_id, and
    // paid_item makes the bubble stand above the bar instead of hanging below it.
    ObserverManager::Instance()->Notify(
        EObserverKey::LobbyHomeShowSeasonPassNotEnoughExp,
        Hashtable{{"paid_item", track.IsPaid}, {"item_id", _itemId}});
  }
}

Task<> UiSeasonPassCell::Claim(bool isPaid, int itemId, SimpleRewardInfo reward, Vec3 start) {
  // Holds _isClaiming until the coroutine ends, so the early return after a refusal clears it as
  // well.
  const ScopedFlag claiming(_isClaiming);
  const Ref<Server> server = Server::Instance();
  const std::string token = ServerModel::Instance()->Token();
  const ResponseData response = co_await PopupManager::Instance()->WhileLoading(
      isPaid ? server->AttrSeasonPassClaimPaid(token, itemId)
             : server->AttrSeasonPassClaimFree(token, itemId));
  // A refusal brings the pass as the backend has it: claimed already, the step shows so.
  if (!response.Success) co_return ScrollViewController->ReloadData(false, true);

  // Reached only after a success, so refused claims are not counted.
  const char* event = isPaid ? "lobby_galaxy_pass_royal_rewards" : "lobby_galaxy_pass_free_rewards";
  Attribution::SendEvent(event, {{"id", ToText(itemId)}});
  Analytics::LogEvent(event);
  RewardManager::Instance()->DisplaySimpleReward(reward, start);
  // The level may be in another cell by now.
  ScrollViewController->ReloadData(false, true);
}

}  // namespace Lumaris
