/*
 * Lets callers handle the two solo events through one type. Each event is a constant with its own
 * keys and messages, and the methods branch on IsSupportTower to reach the matching part of the
 * session or the matching server call. Find leads from a type to its constant, and the three
 * lookups lead from there to a row of the static data. Standings, tickets and tokens are read from
 * ServerModel at each call, so nothing about the player is kept here.
 */
#include "game/events/solo/SoloEvent.h"

#include "base/Text.h"
#include "game/data/statics/Statics.h"
#include "game/data/store/DataSaverKey.h"
#include "game/framework/time/TimeManager.h"
#include "game/framework/util/DateTimeUtil.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"

namespace Lumaris {
namespace {

ServerModel& Session() { return *ServerModel::Instance(); }
const Models::Ads& Ads() { return Session().UserInit.Attr.Ads; }

// Gives null when no row fits. When several do, the order in which Statics returns them decides.
EventRow FirstEnabled(EventType type, bool eventPeriod, bool rewardPeriod) {
  const auto rows =
      Statics::Instance()->GetEnableEventsByType(type, eventPeriod, rewardPeriod, false);
  return rows.empty() ? nullptr : rows.front();
}

// This and LoadParams must branch alike, since the two results are sent together and one event's
// parameters do not belong to the other's call.
EServerApi LoadApi(bool isSupportTower) {
  return isSupportTower ? EServerApi::Solomode : EServerApi::Challenge;
}

RequestParams LoadParams(bool isSupportTower, int eventId) {
  const Ref<Server> server = Server::Instance();
  return isSupportTower ? server->GetSolomodeParams(Session().Token(), eventId)
                        : server->GetChallengeParams(Session().Token(), eventId);
}

}  // namespace

// Designated initialisers must follow the order in which the fields are declared. The three stored
// keys differ from those of ChallengeMode, which keeps the records of the two events apart.
const SoloEvent SoloEvent::SupportTower{
    .Type = EventType::SupportTower,
    .GameType = ESingleGameType::SupportTower,
    .IngameDataKey = StaticSystem::SoloSupportTowerIngameData,
    .BonusKey = DataSaverKey::SoloModeGalaxyPowerBonusActive,
    .BonusOfferKey = DataSaverKey::SoloModeGalaxyPowerBonusButtonActiveData,
    .LastSeasonKey = DataSaverKey::SoloModeSupportTowerLastPlayedSeason,
    .NoEventWarning = "Event Data NULL",
    .NoIngameDataError = "StaticSystem.SoloSupportTowerIngameData is null"};

const SoloEvent SoloEvent::ChallengeMode{
    .Type = EventType::ChallengeMode,
    .GameType = ESingleGameType::ChallengeMode,
    .IngameDataKey = StaticSystem::SoloChallengeModeIngameData,
    .BonusKey = DataSaverKey::SoloModeChallengeModeGalaxyPowerBonusActive,
    .BonusOfferKey = DataSaverKey::SoloModeChallengeModeGalaxyPowerBonusButtonActiveData,
    .LastSeasonKey = DataSaverKey::SoloModeChallengeModeLastPlayedSeason,
    .NoEventWarning = "ChallengeMode Data NULL",
    .NoIngameDataError = "StaticSystem.SoloChallengeModeIngameData is null"};

// Null for every other type, so the result needs a check. The pointer leads to a static constant:
// it stays valid for the whole run and is not the caller's to delete.
const SoloEvent* SoloEvent::Find(EventType type) {
  if (type == SupportTower.Type) return &SupportTower;
  return type == ChallengeMode.Type ? &ChallengeMode : nullptr;
}

const SoloEvent* SoloEvent::Find(ESingleGameType type) {
  if (type == SupportTower.GameType) return &SupportTower;
  return type == ChallengeMode.GameType ? &ChallengeMode : nullptr;
}

// The first flag admits the event period and the second the reward period. An event in its reward
// period alone is therefore found by Rewarding and RunningOrRewarding, but not by Running.
EventRow SoloEvent::Running() const { return FirstEnabled(Type, true, false); }
EventRow SoloEvent::Rewarding() const { return FirstEnabled(Type, false, true); }
EventRow SoloEvent::RunningOrRewarding() const { return FirstEnabled(Type, true, true); }

// Each branch converts its own model to the common EventStanding. The result refers into the
// session, so it must not be kept beyond that model's life.
const Models::EventStanding& SoloEvent::Standing() const {
  if (IsSupportTower()) return Session().Solomode;
  return Session().Challenge;
}

// The group belongs to the session and not to this constant, which is why a const method can hand
// it out for changing.
Models::EventGroupModel& SoloEvent::Group() const {
  return IsSupportTower() ? Session().SoloModeGroup : Session().ChallengeModeGroup;
}

int64_t SoloEvent::Tickets() const {
  return IsSupportTower() ? Session().Solomode.SoloTicket : Session().Challenge.ChallengeTicket;
}

int64_t SoloEvent::TicketAdsLeft() const {
  // The brackets choose the ad record first, and DailyCount is then read from whichever was
  // chosen.
  return (IsSupportTower() ? Ads().SoloTicket : Ads().ChallengeTicket).DailyCount;
}

int64_t SoloEvent::GalaxyAdsLeft() const {
  return (IsSupportTower() ? Ads().SoloGalaxy : Ads().ChallengeGalaxy).DailyCount;
}

Task<ResponseData> SoloEvent::Load(int eventId) const {
  if (IsSupportTower()) return Server::Instance()->Solomode(Session().Token(), eventId);
  return Server::Instance()->Challenge(Session().Token(), eventId);
}

Task<ResponseData> SoloEvent::LoadQuietly(int eventId) const {
  // Unlike Load, this passes the call and its parameters to AskQuietly instead of using the
  // server's named method, so both must come from the same event.
  return Server::AskQuietly(LoadApi(IsSupportTower()), LoadParams(IsSupportTower(), eventId));
}

Task<> SoloEvent::LoadAgainUntilAnswered(const SoloEvent& event, int eventId) {
  const bool isSupportTower = event.IsSupportTower();
  // The function captures the flag and the id by value, so it depends on no reference to the event
  // when it runs later. Parameters are built inside it, so the session's token is read when the
  // function is called and not fixed beforehand.
  return Server::AskAgainUntilAnswered(LoadApi(isSupportTower), [isSupportTower, eventId] {
    return LoadParams(isSupportTower, eventId);
  });
}

Task<ResponseData> SoloEvent::CreateMatch(int eventId) const {
  if (IsSupportTower()) return Server::Instance()->SolomodeMatchCreate(Session().Token(), eventId);
  return Server::Instance()->ChallengeMatchCreate(Session().Token(), eventId);
}

Task<ResponseData> SoloEvent::ClaimRankReward(int eventId, int rewardId) const {
  // The token is copied once, and both branches send the same one.
  const std::string token = Session().Token();
  if (IsSupportTower()) return Server::Instance()->SolomodeRewardClaim(token, eventId, rewardId);
  return Server::Instance()->ChallengeRewardClaim(token, eventId, rewardId);
}

DateTime EndOf(const StaticEvents& event) { return DateTimeUtil::ToDateTime(event.EndDate); }

DateTime RewardEndOf(const StaticEvents& event) {
  return DateTimeUtil::ToDateTime(event.RewardDate);
}

// Each part is padded to two digits, so 3725 seconds read 01:02:05.
std::string PlayTimeText(int seconds) {
  const auto [hours, minutes, rest] = TimeManager::ConvertSecondsToHHMMSS(seconds);
  return Format("{0:00}:{1:00}:{2:00}", hours, minutes, rest);
}

}  // namespace Lumaris
