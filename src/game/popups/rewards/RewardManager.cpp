/*
 * Turns gains the session model already holds into lobby effects and reward popups.
 * ReadyForCurrencyReward stores positive currency gains in _lazyUpdateRewards and announces them;
 * DisplayCurrencyRewardEffect later removes its type from that map, and Fly reports progress and
 * completion through ObserverManager. ParseServerReward only reads the map, so gold and diamonds
 * shown on cards stay pending until something flies them. Code that builds cards must therefore
 * call ReadyForCurrencyReward first, as DisplayBoxReward and DisplaySimpleReward do.
 */
#include "game/popups/rewards/RewardManager.h"

#include <limits>

#include "base/Json.h"
#include "engine/Time.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/events/LobbyEvent.h"
#include "game/lobby/home/LobbyHome.h"
#include "game/lobby/home/LobbyHomeCoOpBox.h"
#include "game/lobby/rewards/CurrencyDelivery.h"
#include "game/lobby/rewards/RewardEffect.h"
#include "game/lobby/rewards/RewardParticle.h"
#include "game/lobby/seasonpass/UiSeasonPass.h"
#include "game/lobby/shell/LobbyTopUi.h"
#include "game/popups/PopupBase.h"
#include "game/popups/PopupManager.h"
#include "game/server/ServerModel.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris {
namespace {

using enum CurrencyRewardType;
using namespace CurrencyDelivery;

constexpr Vec2 ParticleSize{64, 64};
constexpr int ParticleCount = 10;
constexpr float FlightSeconds = 1;
/// Whatever keeps a flight from ending, the lobby never waits on it longer than this.
constexpr double LandingBoundSeconds = 5 * FlightSeconds;

void Announce(CurrencyRewardType type, int count) {
  ObserverManager::Instance()->Notify(EObserverKey::LobbyCurrencyUpdateReady,
                                      Hashtable{{KeyType, type}, {KeyCount, count}});
}

}  // namespace

Task<> RewardManager::Preload() {
  // Flights made before this has finished find no template, and DisplayNormal leaves their Target
  // unset.
  _cachedParticle = (co_await AssetsUtil::LoadAsync(RewardParticle::AssetKey)).Data;
}

void RewardManager::ReadyForCurrencyReward() {
  const Ref<ServerModel> model = ServerModel::Instance();
  const std::pair<CurrencyRewardType, int> gains[] = {{Trophy, model->ConsumeTrophyDiff()},
                                                      {Dia, model->ConsumeDiaDiff()},
                                                      {Gold, model->ConsumeGoldDiff()},
                                                      {CoopKey, model->ConsumeCoopKeyDiff()}};
  for (const auto& [type, gain] : gains) {
    // Zero and negative differences, such as gold that was spent, have nothing to fly. They leave
    // an earlier pending amount as it was.
    if (gain <= 0) continue;
    // Assignment replaces and does not add, so two gains of one type that must both be shown have
    // to be flown between the two calls.
    _lazyUpdateRewards[type] = gain;
    Announce(type, gain);
  }
}

int RewardManager::PendingOf(CurrencyRewardType type) const {
  return ProjectExtensionMethod::Get(_lazyUpdateRewards, type);
}

bool RewardManager::HasLazyUpdateReward() const { return !_lazyUpdateRewards.empty(); }

void RewardManager::DisplayCurrencyRewards(Vec3 diaStart, Vec3 goldStart) {
  const auto home = LobbyMain::Instance()->LobbyHome();
  // ReadyForCurrencyReward has announced these gains, hence hasBeenReady is true and Fly does not
  // announce them twice. Trophies and keys leave from the lobby's play buttons, whatever the start
  // points given.
  DisplayCurrencyRewards(Trophy, home->PvpPlayButton()->Position(), true);
  DisplayCurrencyRewards(CoopKey, home->CoOpPlayButton()->Position(), true);
  DisplayCurrencyRewards(Dia, diaStart, true);
  DisplayCurrencyRewards(Gold, goldStart, true);
}

void RewardManager::DisplayCurrencyRewards(CurrencyRewardType type, Vec3 start, bool hasBeenReady) {
  // The amount is passed by value, so it survives the removal of its entry in the callee.
  if (PendingOf(type) > 0) DisplayCurrencyRewardEffect(type, PendingOf(type), start, hasBeenReady);
}

Task<> RewardManager::AwaitLanding() const {
  const double giveUpAt = Time::RealSinceStart() + LandingBoundSeconds;
  co_await WaitFor([giveUpAt] {
    // The lobby is looked up on every check, so one that goes away during the wait ends it instead
    // of leaving a stale reference.
    const Ref<LobbyMain> lobby = LobbyMain::Existing();
    const Ref<Node> flights = lobby ? lobby->EffectTransform() : nullptr;
    if (!flights || Time::RealSinceStart() > giveUpAt) return true;
    for (int i = 0; i < flights->ChildCount(); ++i) {
      // A flight leaves the lobby's effects once its last particle has landed.
      if (flights->Child(i)->GetComponent<RewardEffect>()) return false;
    }
    return true;
  });
}

void RewardManager::DisplayCurrencyRewardEffect(CurrencyRewardType type, int count, Vec3 start,
                                                bool hasBeenReady) {
  const Vec3 end = GetEffectEndPosByType(type);
  // A type without a counter, such as SeasonPassExp, stops here, before its pending entry is
  // removed, a sound is played or a listener is told.
  if (std::isinf(end.x)) return;
  // Removed even when the count came from elsewhere: DisplaySimpleReward flies an item by its own
  // count, and the entry ReadyForCurrencyReward made for the same gain must not fly a second time.
  _lazyUpdateRewards.erase(type);
  if (const std::string sound = GetSoundByType(type); !sound.empty()) SoundManager::PlaySfx(sound);
  Fly(type, count, start, end, hasBeenReady);
}

void RewardManager::DisplaySeasonPassExpEffect(int count, Vec3 start, bool hasBeenReady) {
  if (count <= 0) return;
  // GetEffectEndPosByType has no position for this type, so the target is taken from the season
  // pass itself and Fly is called directly, with no sound and no pending entry.
  const Vec3 end = LobbyMain::Instance()->LobbyHome()->SeasonPass()->GetCurrentExpPosition();
  Fly(SeasonPassExp, count, start, end, hasBeenReady);
}

void RewardManager::Fly(CurrencyRewardType type, int count, Vec3 start, Vec3 end,
                        bool hasBeenReady) {
  // Listeners get Ready, then Progress as particles arrive, then Complete. A caller that passes
  // hasBeenReady must have sent the first one already, or the counter is not told to expect the
  // gain.
  if (!hasBeenReady) Announce(type, count);
  const auto complete = [type] {
    ObserverManager::Instance()->Notify(EObserverKey::LobbyCurrencyUpdateComplete,
                                        Hashtable{{KeyType, type}});
  };
  const Ref<RewardEffect> effect =
      DisplayNormal(type, LobbyMain::Instance()->EffectTransform(), start, end, ParticleSize,
                    ParticleCount, FlightSeconds);
  // Even with nothing to show, the counter must not stay behind.
  if (!effect) return complete();
  effect->OnCompleted.Subscribe(this, complete);
  effect->OnParticleArrived.Subscribe(this, [type](float progress) {
    ObserverManager::Instance()->Notify(EObserverKey::LobbyCurrencyUpdateProgress,
                                        Hashtable{{KeyType, type}, {KeyProgress, progress}});
  });
}

Ref<RewardEffect> RewardManager::DisplayNormal(CurrencyRewardType type, Ref<Node> parent,
                                               Vec2 start, Vec2 end, Vec2 size, int count,
                                               float time) {
  const Ref<RewardEffect> effect = RewardEffect::Create(parent);
  const Ref<Node> space = effect->GetNode();
  if (_cachedParticle) effect->Target = _cachedParticle.Instantiate<RewardParticle>(space);
  effect->EffectType = type;
  effect->Size = size;
  // The points come in world space, while the effect is given them in its own node's local space.
  // The Vec2 parameters have dropped z, so 0 is put in its place.
  effect->Display(space->InverseTransformPoint({start, 0}), space->InverseTransformPoint({end, 0}),
                  count, time);
  return effect;
}

Task<> RewardManager::DisplaySimpleReward(SimpleRewardInfo info, Vec3 start) {
  ReadyForCurrencyReward();
  const int subId = CountInfo::IntValueOf(info.SubIdCountInfo);
  switch (info.Type) {
    case RewardInfo::ESimpleRewardType::SimpleItem:
      DisplayCurrencyRewardEffect(RewardInfoExtension::ToCurrencyRewardType(info.SimpleItemKey),
                                  CountInfoExtension::ToIntValue(info.CountInfo), start, false);
      co_return;
    case RewardInfo::ESimpleRewardType::Block: co_return co_await DisplayBlockReward();
    case RewardInfo::ESimpleRewardType::Box: {
      // For Box the sub id is the key of a static entry whose Type gives the box type, while for
      // ClassBox it is the box type itself. An id with no entry falls back to None.
      const auto box = Statics::Instance()->GetRewardBoxById(subId);
      co_return co_await DisplayBoxReward(
          box ? static_cast<BoxRewardType>(box->Type) : BoxRewardType::None, "");
    }
    case RewardInfo::ESimpleRewardType::ClassBox:
      co_return co_await DisplayBoxReward(static_cast<BoxRewardType>(subId), "");
  }
  throw std::out_of_range("No such kind of reward");
}

RewardManager::Rewards RewardManager::ParseServerReward(
    RewardData::EContentsType contentsType) const {
  Rewards rewards;
  // Each changed tower becomes a card with its exp as Count. A change with exp 12 and 50 pending
  // gold give a tower card of 12 and then a Gold card of 50. Pending trophies and keys get no
  // card.
  const Json changes = ServerModel::Instance()->GetTowerDiff();
  for (const Json& change : changes.Items()) {
    rewards.push_back({contentsType, EBlockSkillTypeExtension::FromId(change.GetInt("id")),
                       change.GetInt("exp")});
  }
  if (PendingOf(Gold) > 0) {
    rewards.push_back({.ContentsType = RewardData::EContentsType::Gold, .Count = PendingOf(Gold)});
  }
  if (PendingOf(Dia) > 0) {
    rewards.push_back({.ContentsType = RewardData::EContentsType::Dia, .Count = PendingOf(Dia)});
  }
  return rewards;
}

Task<> RewardManager::DisplayBlockReward() {
  // Without tower changes no popup opens, even if gold or diamonds are pending; they stay in the
  // map.
  if (!ServerModel::Instance()->GetTowerDiff()) co_return;
  co_await DisplayBlockReward(ParseServerReward(RewardData::EContentsType::TowerReward));
}

Task<> RewardManager::DisplayBlockReward(Rewards rewards) {
  if (!rewards.empty()) co_await PopupManager::Instance()->ShowPopupBlockReward(rewards);
}

Task<> RewardManager::DisplayBoxReward(BoxRewardType type, std::string purchaseId) {
  ReadyForCurrencyReward();
  const Rewards rewards = ParseServerReward(RewardData::EContentsType::TowerReward);
  // Trophies or keys alone make no cards, so they end here without a popup and stay pending.
  if (rewards.empty()) co_return;
  co_await PopupBase::AwaitClosed(
      co_await PopupManager::Instance()->ShowPopupRewardBox(type, rewards, purchaseId, "", ""));
}

std::string RewardManager::GetSoundByType(CurrencyRewardType type) {
  if (type == Dia) return "sfx_ui_getdiamond";
  if (type == Gold) return "sfx_ui_getgold";
  return type == Trophy || type == CoopKey ? "sfx_ui_getcard" : "";
}

Vec3 RewardManager::GetEffectEndPosByType(CurrencyRewardType type) {
  const Ref<LobbyMain> lobby = LobbyMain::Instance();
  switch (type) {
    case Dia: return lobby->TopUi()->DiaIconPosition();
    case Gold: return lobby->TopUi()->GoldIconPosition();
    case Trophy: return lobby->TopUi()->TrophyIconPosition();
    case CoopKey: return lobby->LobbyHome()->CoOpBox()->CoOpCardIconPosition();
    case SoloModeCrown: return lobby->LobbyEvent()->RankTabPosition();
    // Infinity marks a missing counter; both callers test x for it.
    default: return Vec3(std::numeric_limits<float>::infinity());
  }
}

Vec3 RewardManager::GetUiPositionBy(RewardInfo::SimpleItemKey key) {
  const Vec3 position = GetEffectEndPosByType(RewardInfoExtension::ToCurrencyRewardType(key));
  if (std::isinf(position.x)) throw std::out_of_range("The item has no counter in the lobby");
  return position;
}

}  // namespace Lumaris
