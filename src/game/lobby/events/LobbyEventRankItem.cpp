/*
 * Draws one row of an event's ranking and handles a touch on its reward. UpdateContent stores the
 * rank and whether the row is the player's own, and ShowRank and ShowReward then draw from those
 * two values and the event's state. A touch opens a box's contents or claims the reward, depending
 * on whether the edition is running or paying out. Rows are recycled, so each update has to set
 * every part that an earlier row may have changed.
 */
#include "game/lobby/events/LobbyEventRankItem.h"

#include "base/Log.h"
#include "base/Text.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/rewards/RewardParser.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/sound/SoundManager.h"
#include "game/lobby/events/LobbyEventUserInfo.h"
#include "game/popups/PopupManager.h"
#include "game/popups/rewards/RewardManager.h"
#include "game/server/ResponseData.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

constexpr Color ClaimedReward = Color::FromHex(0x686868);
constexpr Color ClaimedMarker = Color::FromHex(0x525252);

// Gives nothing in three cases: no row, a reward text that cannot be parsed, or a reward with no
// simple form. Callers need to test only the one result.
std::optional<SimpleRewardInfo> SimpleRewardOf(const std::shared_ptr<StaticEventReward>& row) {
  const auto rewards = row ? RewardParser::ParseRewardBnfStyle(row->Reward) : std::nullopt;
  return rewards ? rewards->ToSimpleReward() : std::nullopt;
}

}  // namespace

// The two constructors differ in their event and in the animation states, whose names belong to
// each event's own animator.
LobbyEventSupportTowerRankItem::LobbyEventSupportTowerRankItem()
    : LobbyEventRankItem(SoloEvent::SupportTower,
                         {.Idle = "LobbyEventSupportTowerRankItemAnim_idle",
                          .Rewardable = "LobbyEventSupportTowerRankItemAnim_rewardable",
                          .RankUpBegin = "LobbyEventSupportTowerRankItemAnim_rankUpBegin",
                          .RankUpEnd = "LobbyEventSupportTowerRankItemAnim_rankUpEnd"}) {}

LobbyEventChallengeModeRankItem::LobbyEventChallengeModeRankItem()
    : LobbyEventRankItem(SoloEvent::ChallengeMode,
                         {.Idle = "LobbyEventChallengeModeRankItemAnim_idle",
                          .Rewardable = "LobbyEventChallengeModeRankItemAnim_rewardable",
                          .RankUpBegin = "LobbyEventChallengeModeRankItemAnim_rankUpBegin",
                          .RankUpEnd = "LobbyEventChallengeModeRankItemAnim_rankUpEnd"}) {}

void LobbyEventRankItem::BindFields(Fields& fields) {
  BIND(animator, imgRankIconTop3, txtRank, imgTop, btnReward, imgReward, imgRewardClaimable,
       imgCheck, userInfo, rewardClaimableSprites, topBgSprites);
}

void LobbyEventRankItem::OnAwake() {
  // Subscribed once on waking, not in UpdateContent, where each reuse of the row would add another
  // handler.
  btnReward->Clicked.Subscribe(this, [this] {
    SoundManager::PlaySfx("sfx_ui_button");
    OnClaimButtonTouched();
  });
}

void LobbyEventRankItem::UpdateContent(const LobbyEventRankScrollViewData& data) {
  _rank = data.rank;
  // Decides the background here, and later whether the row can show a claimable reward.
  _isUserData = data.item.UserId == ServerModel::Instance()->UserInit.UserId;
  imgTop->SetSprite(topBgSprites.at(_isUserData ? 1 : 0));
  userInfo->SetUp(EGameType::Pvp, data.item);
  ShowRank();
  ShowReward();
}

void LobbyEventRankItem::ShowRank() {
  // The last prize rank still has a badge, and the rank after it is written as a number. Rank 2
  // loads the sprite "ranking_2".
  const bool hasBadge = _rank <= SoloEvent::PrizeRanks;
  imgRankIconTop3->SetActive(hasBadge);
  txtRank->SetActive(!hasBadge);
  if (!hasBadge) return txtRank->SetText(ToText(_rank));
  imgRankIconTop3->SetSprite(SpriteManager::Instance()->Get(Format("ranking_{0}", _rank)));
  imgRankIconTop3->SetNativeSize();
}

void LobbyEventRankItem::ShowReward() {
  const EventRow running = _event.Running();
  // A running edition comes before one that is paying out, so the rewards shown are those still to
  // be won.
  const EventRow edition = running ? running : _event.Rewarding();
  // Four things must hold: there is an edition, it is no longer running, the row is the player's
  // own, and its rank earns a prize.
  const bool isEarned = edition && !running && _isUserData && _rank <= SoloEvent::PrizeRanks;
  imgRewardClaimable->SetActive(isEarned);
  // Also without a marker: a recycled row must not keep another row's tick or grey icon.
  UpdateClaimableRewardStatus(isEarned && _event.Standing().Reward.Claimed);
  // Must follow the call above, which plays the rewardable state for anything unclaimed, and so
  // for a row that has earned nothing.
  if (!isEarned) Play(_states.Idle);

  // With no edition the season is -1. If no reward is found, the icon is hidden and the button
  // takes no touches.
  _rewardInfo = SimpleRewardOf(FindReward(edition ? edition->Seq : -1));
  imgReward->SetActive(_rewardInfo.has_value());
  btnReward->SetInteractable(_rewardInfo.has_value());
  if (_rewardInfo) imgReward->SetSprite(_rewardInfo->GetSprite());
}

// Sets both looks in full, so it serves a first drawing, a reused row and the moment after a
// claim. Index 1 of the sprites is the claimed one, index 0 the open one.
void LobbyEventRankItem::UpdateClaimableRewardStatus(bool alreadyClaimed) {
  imgCheck->SetActive(alreadyClaimed);
  imgReward->SetColor(alreadyClaimed ? ClaimedReward : Color::White());
  imgRewardClaimable->SetSprite(rewardClaimableSprites.at(alreadyClaimed ? 1 : 0));
  imgRewardClaimable->SetNativeSize();
  imgRewardClaimable->SetColor(alreadyClaimed ? ClaimedMarker : Color::White());
  Play(alreadyClaimed ? _states.Idle : _states.Rewardable);
}

void LobbyEventRankItem::DisplayRankUpAnimation(bool begin) {
  Play(begin ? _states.RankUpBegin : _states.RankUpEnd);
}

void LobbyEventRankItem::Play(const char* state) {
  // An inactive row skips the animation; the rest of its look is still set by the callers.
  if (!ActiveInHierarchy()) return;
  animator->Rebind();
  animator->Play(state);
}

Task<> LobbyEventRankItem::OnClaimButtonTouched() {
  if (_event.Standing().Reward.Claimed) co_return;
  // While the edition runs the ranks can still change, so a touch shows what the rank would give
  // and claims nothing.
  if (const EventRow running = _event.Running()) co_return DisplayRewardBoxInfoPopup(running->Seq);
  const EventRow edition = _event.Rewarding();
  if (!edition) co_return Log::Error("event data is null");
  if (!_isUserData && _rank <= SoloEvent::PrizeRanks) {
    co_return DisplayRewardBoxInfoPopup(edition->Seq);
  }

  const auto reward = RequireReward(edition->Seq);
  // RequireReward has already logged the missing row.
  if (!reward) co_return;
  const auto claim = _event.ClaimRankReward(edition->Id, reward->Id);
  // A failed claim leaves the marker as it was, so the player can press again.
  if (!(co_await PopupManager::Instance()->WhileLoading(claim)).Success) co_return;
  UpdateClaimableRewardStatus(true);
  // The event's page listens for this and redraws its reward mark.
  ObserverManager::Instance()->Notify(EObserverKey::LobbyEventRewardStatusUpdated);
  RewardManager::Instance()->ReadyForCurrencyReward();
  if (_rewardInfo) {
    RewardManager::Instance()->DisplaySimpleReward(*_rewardInfo, btnReward->GetNode()->Position());
  }
}

// Only boxes have contents to show; for other kinds of reward a touch ends here without a popup.
void LobbyEventRankItem::DisplayRewardBoxInfoPopup(int eventSeason) const {
  const std::optional<SimpleRewardInfo> reward = SimpleRewardOf(RequireReward(eventSeason));
  if (!reward) return;
  const Ref<Statics> statics = Statics::Instance();
  const int subId = CountInfoExtension::ToIntValue(reward->SubIdCountInfo);
  if (reward->Type == RewardInfo::ESimpleRewardType::ClassBox) {
    // The same sub id is read in two ways: here as a kind of box, matched to the player's class,
    // and below as the id of one box.
    const auto box = statics->GetClassBoxByTypeAndUserClass(static_cast<BoxRewardType>(subId));
    if (box) PopupManager::Instance()->ShowPopupBoxInfo(box, false);
  } else if (reward->Type == RewardInfo::ESimpleRewardType::Box) {
    const auto box = statics->GetRewardBoxById(subId);
    if (box) PopupManager::Instance()->ShowPopupBoxInfo(box);
  }
}

// Event type, season and rank must all match. A missing row is no error here, as ShowReward also
// asks for ranks without a reward.
std::shared_ptr<StaticEventReward> LobbyEventRankItem::FindReward(int eventSeason) const {
  return Statics::Instance()->EventReward.First([&](const StaticEventReward& row) {
    return row.Type == ToInt(_event.Type) && row.EventSeq == eventSeason && row.Rank == _rank;
  });
}

// For callers that cannot go on without the row: it still returns null, but logs the season and
// rank first.
std::shared_ptr<StaticEventReward> LobbyEventRankItem::RequireReward(int eventSeason) const {
  const auto row = FindReward(eventSeason);
  if (!row) Log::Error("reward data is null - event seq : {0}, rank : {1}", eventSeason, _rank);
  return row;
}

}  // namespace Lumaris
