#include "game/combat/points/Match3PointController.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/Time.h"
#include "engine/tasks/Wait.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/events/EObserverKey.h"
#include "game/framework/events/Hashtable.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/defence/DefenceData.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/RelayWrapper.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/server/Server.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/merge/SkillGhost.h"
#include "platform/rooms/RelayNetwork.h"

namespace Lumaris {
namespace {

/// How long a coin or gauge effect flies.
constexpr int EffectFlightMs = 1430;
/// More coins in flight on the copy of a peer's board than its towers could ever earn at once (two
/// for every cell) are counted without being shown, so that a flood of them takes no memory.
constexpr int MaxPeersCoinsShown =
    2 * Match3Config::DefaultRowCount * Match3Config::DefaultColCount;
constexpr int FirstGameTutorialPoint = 5;
constexpr int TutorialFirstGaugeMax = 1, TutorialSecondGaugeMax = 3;
constexpr float GhostPvpPointScale = 0.5f, DefaultGhostCoOpPointScale = 2;

/// The fields of the rejoin text, in order.
constexpr std::array RejoinFields{&Match3PointController::Point,
                                  &Match3PointController::Price,
                                  &Match3PointController::PriceDelta,
                                  &Match3PointController::ShufflePrice,
                                  &Match3PointController::ShufflePriceDelta,
                                  &Match3PointController::GalaxyPowerCurrent,
                                  &Match3PointController::GalaxyPowerMax,
                                  &Match3PointController::GalaxyPowerMaxDelta,
                                  &Match3PointController::SwitchBlockPrice,
                                  &Match3PointController::SwitchBlockPriceDelta};

bool IsEventTutorial() {
  return TutorialManager::IsSupportTowerTutorial() || TutorialManager::IsChallengeModeTutorial();
}

float GetPointScale(int groupId, EEnemyType type) {
  if (type == EEnemyType::GhostPvp) return GhostPvpPointScale;
  const auto skill = Match3::Skills[groupId]->GetController<SkillGhost>(EBlockSkillType::Ghost);
  return skill ? skill->CoOpPointMultiply : DefaultGhostCoOpPointScale;
}

}  // namespace

void Match3PointController::Init(int groupId, bool rejoin) {
  Match3SceneController::Init(groupId, rejoin);
  SetPointPriceData();
  ObserverManager* bus = ObserverManager::Instance();
  bus->Register(this, EObserverKey::Match3MovesUpdated, groupId);
  bus->Register(this, EObserverKey::Match3ShuffleItemUsed, groupId);
  bus->Register(this, EObserverKey::Match3BlockPreSwitch);
  if (rejoin) InitWithRejoinData();
}

void Match3PointController::OnUpdate() {
  if (IsLocalBoard()) return TellCopy();
  if (!FollowsOwner() || _peersCoinsWaiting == 0) return;
  _peersCoinsWaited += Time::Delta();
  SettleWaitingCoins();
}

void Match3PointController::Dispose() { ObserverManager::Instance()->Unregister(this); }

void Match3PointController::SetPointPriceData() {
  const DefenceData& stage = CurrentDefenceData();
  Point = stage.InitialPoint;
  Price = stage.InitialMovePrice;
  PriceDelta = stage.MovePriceDelta;
  ShufflePrice = stage.InitialShufflePrice;
  ShufflePriceDelta = stage.ShufflePriceDelta;
  SwitchBlockPrice = stage.InitialSwitchBlockPrice;
  SwitchBlockPriceDelta = stage.SwitchBlockPriceDelta;
  GalaxyPowerCurrent = 0;
  GalaxyPowerCached = 0;
  GalaxyPowerMax = stage.InitialRainbowGaugeMax;
  GalaxyPowerMaxDelta = stage.RainbowGaugeMaxDelta;
  Match4GalaxyPowerExp = stage.Match4GalaxyPowerExp;
  Match5GalaxyPowerExp = stage.Match5GalaxyPowerExp;
  Earned = 0;

  if (TutorialManager::IsFirstGameTutorial()) {
    Point = FirstGameTutorialPoint;
    ShufflePrice = FirstGameTutorialShufflePrice;
  }
  if (TutorialManager::IsGalaxyPowerTutorial()) GalaxyPowerMax = TutorialFirstGaugeMax;
  if (IsEventTutorial() && !SoloModeManager::Instance()->HasSwitchTutorialDone()) {
    SwitchBlockPrice = SwitchPriceForTutorial;
  }
  _word = Shown();
  _told.reset();
  OpenPurse();
}

void Match3PointController::OnReceive(EObserverKey key, Hashtable&) {
  const DefenceData& stage = CurrentDefenceData();
  if (key == EObserverKey::Match3MovesUpdated) {
    PayFromPurse();
    Purchase(Price, SaturatingAdd(Price, PriceDelta), EObserverKey::DefenceUpdateMovePrice);
  } else if (key == EObserverKey::Match3ShuffleItemUsed) {
    Purchase(ShufflePrice, NextShufflePrice(ShufflePrice, ShufflePriceDelta),
             EObserverKey::DefenceUpdateShufflePrice);
  } else if (key == EObserverKey::Match3BlockPreSwitch) {
    const int next = IsEventTutorial() ? stage.InitialSwitchBlockPrice
                                       : SaturatingAdd(SwitchBlockPrice, SwitchBlockPriceDelta);
    Purchase(SwitchBlockPrice, next, EObserverKey::DefenceUpdateSwitchBlockPrice);
  }
}

void Match3PointController::Purchase(int& price, int nextPrice, EObserverKey priceKey) {
  // The copy's prices are the owner's word.
  if (FollowsOwner()) return;
  // Whoever bought it had the points; a board played for an absent peer may have come to it with
  // fewer than the peer had, and is never taken below zero.
  const int paid = std::exchange(price, nextPrice);
  AddPoint(-std::clamp(paid, 0, std::max(Point, 0)));
  ObserverManager::Instance()->NotifyGroupOnlyByValue(priceKey, GroupId, price);
}

int Match3PointController::NextShufflePrice(int price, int delta) {
  // The tutorial's first shuffle is cheap, and the next ones cost what they would have without it.
  const int base =
      TutorialManager::IsFirstGameTutorial() ? CurrentDefenceData().InitialShufflePrice : price;
  return SaturatingAdd(base, delta);
}

void Match3PointController::AddPoint(int amount) {
  if (FollowsOwner()) return;
  Point = SaturatingAdd(Point, amount);
  ObserverManager::Instance()->NotifyGroupOnlyByValue(EObserverKey::DefenceUpdatePoint, GroupId,
                                                      Point);
}

void Match3PointController::Earn(int amount) {
  Earned = SaturatingAdd(Earned, amount);
  _purse = SaturatingAdd(_purse, amount);
  AddPoint(amount);
}

void Match3PointController::OpenPurse() {
  _purse = Point;
  _pursePrice = Price;
  _purseShufflePrice = ShufflePrice;
  _peersCoinsCredit = 0;
  _peersCoinsWaiting = 0;
}

void Match3PointController::PayFromPurse() {
  if (!FollowsOwner()) return;
  _purse = SaturatingSubtract(_purse, _pursePrice);
  // The stage's rise, which no word of the owner's or snapshot of a peer's can change.
  _pursePrice = SaturatingAdd(_pursePrice, CurrentDefenceData().MovePriceDelta);
}

void Match3PointController::RefundPeersSwap() {
  if (!FollowsOwner()) return;
  // The prices rise by one step a swap, so giving back the last price paid leaves what the swaps
  // that changed the board would have cost.
  _pursePrice = SaturatingSubtract(_pursePrice, CurrentDefenceData().MovePriceDelta);
  _purse = SaturatingAdd(_purse, _pursePrice);
}

void Match3PointController::TakeOwnersSwapPrice(int price) {
  if (!FollowsOwner()) return;
  _pursePrice = std::max(_pursePrice, price);
}

bool Match3PointController::PayForPeersShuffle() {
  if (!FollowsOwner()) return true;
  if (SaturatingAdd(_purse, PeersSwapMargin) < _purseShufflePrice) return false;
  _purse = SaturatingSubtract(_purse, _purseShufflePrice);
  // The stage's rise, as for a swap, whatever the owner says its shuffles cost.
  _purseShufflePrice = NextShufflePrice(_purseShufflePrice, CurrentDefenceData().ShufflePriceDelta);
  return true;
}

bool Match3PointController::CanPayPeersSwap() {
  // A board played here for an absent peer pays as before, never below zero.
  if (!FollowsOwner()) return true;
  return SaturatingAdd(_purse, PeersSwapMargin) >= _pursePrice;
}

bool Match3PointController::FollowsOwner() {
  const bool follows = IsPeersCopy();
  const bool followed = std::exchange(_isFollowing, follows);
  if (!followed && follows) OpenPurse();
  if (followed && !follows) {
    // The owner has gone: this side plays its board from the owner's last word, with the earnings
    // counted here that the word did not hold yet, and never from more than the purse holds.
    const int point = std::min(
        SaturatingAdd(_word.Point, std::max(SaturatingSubtract(Earned, _word.Earned), 0)), _purse);
    AddPoint(SaturatingSubtract(point, Point));
    // And at the prices that it counted, which the owner's word may not lower.
    Price = _pursePrice;
    ShufflePrice = _purseShufflePrice;
    ObserverManager* bus = ObserverManager::Instance();
    bus->NotifyGroupOnlyByValue(EObserverKey::DefenceUpdateMovePrice, GroupId, Price);
    bus->NotifyGroupOnlyByValue(EObserverKey::DefenceUpdateShufflePrice, GroupId, ShufflePrice);
  }
  return follows;
}

OwnersWord Match3PointController::Shown() const {
  return {.Point = Point,
          .Earned = Earned,
          .Price = Price,
          .ShufflePrice = ShufflePrice,
          .GalaxyPowerCurrent = GalaxyPowerCurrent,
          .GalaxyPowerMax = GalaxyPowerMax};
}

void Match3PointController::Show(const OwnersWord& word) {
  ObserverManager* bus = ObserverManager::Instance();
  const OwnersWord shown = Shown();
  Point = word.Point;
  Price = word.Price;
  ShufflePrice = word.ShufflePrice;
  GalaxyPowerCurrent = word.GalaxyPowerCurrent;
  GalaxyPowerMax = word.GalaxyPowerMax;
  GalaxyPowerCached = 0;
  if (shown.Point != Point) {
    bus->NotifyGroupOnlyByValue(EObserverKey::DefenceUpdatePoint, GroupId, Point);
  }
  if (shown.Price != Price) {
    bus->NotifyGroupOnlyByValue(EObserverKey::DefenceUpdateMovePrice, GroupId, Price);
  }
  if (shown.ShufflePrice != ShufflePrice) {
    bus->NotifyGroupOnlyByValue(EObserverKey::DefenceUpdateShufflePrice, GroupId, ShufflePrice);
  }
  if (shown.GalaxyPowerCurrent != GalaxyPowerCurrent || shown.GalaxyPowerMax != GalaxyPowerMax) {
    bus->Notify(EObserverKey::DefenceUpdateRainbowGauge, GroupId);
  }
}

void Match3PointController::TakeOwnersWord(const OwnersWord& word) {
  if (!FollowsOwner()) return;
  _word = word;
  Show(word);
}

void Match3PointController::TellCopy() {
  if (GameConfig::LocalTest || !RelayNetwork::InRoom() || !Match3::Initialized) return;
  _sinceTold += Time::Delta();
  const OwnersWord shown = Shown();
  if (shown == _told && _sinceTold < RetellSeconds) return;
  // A line for each value that the board's owner shows, from which the copy's can be checked.
  if (!_told || _told->Point != shown.Point) {
    Log::Info("[Match3PointController] Board {} shows {} points", GroupId, shown.Point);
  }
  RelayWrapper::BoardPoints(GroupId, shown);
  _told = shown;
  _sinceTold = 0;
}

void Match3PointController::StartEarningsAfresh() {
  const OwnersWord sent = Sent();
  Earned = SaturatingSubtract(0, SaturatingSubtract(sent.Point, Point));
  // What the snapshot tells the returning side, which starts from it.
  _word = sent;
  _word.Earned = 0;
  if (FollowsOwner()) Show(_word);
}

void Match3PointController::UpdatePointByEnemyDestroy(const EnemyObject& enemy) {
  Earn(GetPoint(enemy));
}

int Match3PointController::GetPoint(const EnemyObject& target) const {
  return Match3::Points[target.GroupId]->GetPoint(target.WaveId, target.EnemyData.Type);
}

int Match3PointController::GetPoint(int waveId, EEnemyType type) const {
  const int point = CurrentDefenceData().GetEnemyPointAt(waveId, type);
  if (!EnemyDataExtensions::IsEnemyBySkill(type)) return point;
  return RoundToInt(static_cast<float>(point) * GetPointScale(GroupId, type));
}

int Match3PointController::GetHalfPoint(const EnemyObject& target) const {
  return CurrentDefenceData().GetEnemyHalfPointAt(target);
}

bool Match3PointController::IsPeersCopy() const {
  // While the peer is away, this side plays its board for it.
  return !GameConfig::LocalTest && !IsLocalBoard() && RelayNetwork::InRoom() &&
         !Server::Instance()->Relay->OpponentLeave();
}

Task<> Match3PointController::AddBonusCoin(EBonusPointBy by, Vec3 position, int bonusCoin) {
  if (by == EBonusPointBy::CoinBlock || by == EBonusPointBy::GoldBlock) {
    // The copy's own towers pay nothing here: they only bound what the owner may tell of.
    if (IsPeersCopy()) {
      _peersCoinsCredit = SaturatingAdd(_peersCoinsCredit, std::max(bonusCoin, 0));
      SettleWaitingCoins();
      co_return;
    }
    if (!GameConfig::LocalTest) RelayWrapper::BonusCoin(GroupId, bonusCoin, Vec2(position));
  }
  co_await FlyBonusCoin(position, bonusCoin);
}

void Match3PointController::AddOwnersBonusCoin(Vec3 position, int bonusCoin) {
  if (!IsPeersCopy()) return;
  const int counted = CountPeersCoins(bonusCoin);
  // The rest waits for the copy's own towers, which mostly make the same payout a frame later.
  const int rest = SaturatingSubtract(std::max(bonusCoin, 0), counted);
  if (rest > 0 && _peersCoinsWaiting == 0) _peersCoinsWaited = 0;
  _peersCoinsWaiting = SaturatingAdd(_peersCoinsWaiting, rest);
  if (counted == 0) return;
  if (_peersCoinsShown < MaxPeersCoinsShown) {
    const Vec2 shown = IndexUtil::ToWorldPositionByGroup(Vec2(position), GroupId);
    Match3::Effects[GroupId]->DisplayCoinParticleEffect({shown, position.z});
  }
  // Shown as told: what waits is counted as the copy's towers make it.
  (void)FlyBonusCoin(position, counted, bonusCoin);
}

int Match3PointController::CountPeersCoins(int coins) {
  // No more than the copy's own coin and gold towers made, and the margin besides.
  const int counted =
      std::clamp(coins, 0, std::max(SaturatingAdd(_peersCoinsCredit, PeersCoinsMargin), 0));
  _peersCoinsCredit = SaturatingSubtract(_peersCoinsCredit, counted);
  return counted;
}

void Match3PointController::SettleWaitingCoins() {
  if (_peersCoinsWaiting == 0) return;
  const int counted = CountPeersCoins(_peersCoinsWaiting);
  _peersCoinsWaiting = SaturatingSubtract(_peersCoinsWaiting, counted);
  // Their flight was shown with the payout that they were told in.
  if (counted > 0) Earn(counted);
  if (_peersCoinsWaiting == 0 || _peersCoinsWaited < PeersCoinsWaitSeconds) return;
  // Once for each run of them, as a rogue may send a flood.
  Log::Warning(
      "[Match3PointController] Coins told of board {} ran beyond what its towers made here: {} "
      "not counted",
      GroupId, _peersCoinsWaiting);
  _peersCoinsWaiting = 0;
}

Task<> Match3PointController::FlyBonusCoin(Vec3 position, int bonusCoin,
                                           std::optional<int> peersTold) {
  const bool isPeers = peersTold.has_value();
  const int shownAsPeers = isPeers && _peersCoinsShown < MaxPeersCoinsShown ? 1 : 0;
  // One that is not shown has no flight to wait for: each waited all the same, and a flood of
  // them held a task apiece.
  if (isPeers && !shownAsPeers) {
    Earn(bonusCoin);
    co_return;
  }
  Match3::Effects[GroupId]->DisplayCoinEffect(position, peersTold.value_or(bonusCoin));
  _peersCoinsShown += shownAsPeers;
  _bonusInFlight = SaturatingAdd(_bonusInFlight, bonusCoin);
  const ScopeGuard landed([this, bonusCoin, shownAsPeers] {
    _bonusInFlight = SaturatingSubtract(_bonusInFlight, bonusCoin);
    _peersCoinsShown -= shownAsPeers;
  });
  if (!co_await TaskExtension::Delay(EffectFlightMs)) Earn(bonusCoin);
}

Task<> Match3PointController::AddRainbowPoint(EBonusPointBy, Vec3 position, int point) {
  if (IsLocalBoard()) SoundManager::PlaySfx("sfx_galaxy_get");
  Match3::Effects[GroupId]->DisplayRainbowEffect(position, point);
  _gaugeInFlight = SaturatingAdd(_gaugeInFlight, point);
  const ScopeGuard landed(
      [this, point] { _gaugeInFlight = SaturatingSubtract(_gaugeInFlight, point); });
  co_await WaitSeconds(EffectFlightMs / 1000.0);
  // The copy's gauge is the owner's word.
  if (FollowsOwner()) co_return;

  if (GalaxyPowerCurrent == GalaxyPowerMax) {
    GalaxyPowerCached = SaturatingAdd(GalaxyPowerCached, point);
  } else {
    GalaxyPowerCurrent = std::min(SaturatingAdd(GalaxyPowerCurrent, point), GalaxyPowerMax);
  }
  ObserverManager::Instance()->Notify(EObserverKey::DefenceUpdateRainbowGauge, GroupId);
}

int Match3PointController::GetSpecialMatchRainbowPoint(int removingIndexCount) const {
  return TruncateToInt(removingIndexCount == 4 ? Match4GalaxyPowerExp : Match5GalaxyPowerExp);
}

void Match3PointController::SetRainbowNextLevel() {
  if (FollowsOwner()) return;
  GalaxyPowerCurrent = std::max(std::exchange(GalaxyPowerCached, 0), 0);
  const bool isFirstLesson =
      TutorialManager::IsGalaxyPowerTutorial() && GalaxyPowerMax <= TutorialFirstGaugeMax;
  GalaxyPowerMax =
      isFirstLesson ? TutorialSecondGaugeMax : SaturatingAdd(GalaxyPowerMax, GalaxyPowerMaxDelta);
}

OwnersWord Match3PointController::Sent() const {
  OwnersWord sent = Shown();
  // What flies to this side's own board lands here, and the owner's word brings it there.
  if (IsLocalBoard()) return sent;
  // The returning side, which owns the board, shows no effect that is still flying here, and
  // takes what it brings at once; a full gauge keeps what comes to it for the next, which the
  // snapshot does not hold.
  sent.Point = SaturatingAdd(Point, _bonusInFlight);
  if (GalaxyPowerCurrent != GalaxyPowerMax) {
    sent.GalaxyPowerCurrent =
        std::min(SaturatingAdd(GalaxyPowerCurrent, _gaugeInFlight), GalaxyPowerMax);
  }
  return sent;
}

std::string Match3PointController::ToRejoinData() const {
  const OwnersWord sent = Sent();
  std::vector<int> values;
  for (const auto field : RejoinFields) {
    if (field == &Match3PointController::Point) {
      values.push_back(sent.Point);
    } else if (field == &Match3PointController::GalaxyPowerCurrent) {
      values.push_back(sent.GalaxyPowerCurrent);
    } else {
      values.push_back(this->*field);
    }
  }
  return Join(values, ",");
}

void Match3PointController::InitWithRejoinData() {
  const int actor = RelayHelper::GetActorNoByGroupId(GroupId);
  const auto values = Split(Match3RejoinData::GetData(Match3::RejoinData->PointData, actor), ',');
  if (values.size() != RejoinFields.size()) {
    Log::Error("[Match3PointController] Rejoin - splitData length is wrong");
    return;
  }
  for (size_t i = 0; i < values.size(); ++i) this->*RejoinFields[i] = ToInt(values[i]);
  OpenPurse();
}

}  // namespace Lumaris
