/*
 * Loads the records of both solo events, follows the player's rank in each and decides which alert
 * marks the lobby shows. Initialize seeds the per-event maps and then loads; a successful load
 * here goes on to UpdateEventModelUpdateTime, which stamps the time and moves a better rank in.
 * RankUpdatedByType compares the two ranks kept, and ModelUpdateRequired reads the stamp, so both
 * depend on the seeding.
 */
#include "game/events/solo/SoloModeManager.h"

#include <stdexcept>

#include "base/Log.h"
#include "engine/Time.h"
#include "game/data/statics/Statics.h"
#include "game/data/store/DataSaver.h"
#include "game/events/LocalPushManager.h"
#include "game/framework/time/TimeManager.h"
#include "game/server/ResponseData.h"
#include "game/server/records/EventRecords.h"

namespace Lumaris {
namespace {

// The 0 for a type without an entry is what RankUpdatedByType takes as no rank at all.
int RankIn(const std::map<EventType, int>& ranks, EventType type) {
  const auto found = ranks.find(type);
  if (found != ranks.end()) return found->second;
  Log::Error("not defined event type");
  return 0;
}

}  // namespace

Task<> SoloModeManager::Initialize() {
  CompletedTutorials.clear();
  for (const EventType type : {EventType::SupportTower, EventType::ChallengeMode}) {
    // Starting from rank 1 means that a first load with any rank from 1 down cannot pass for a
    // climb.
    _userRankByEvent[type] = 1;
    _oldRankByEvent[type] = 1;
    _modelUpdatedTime[type] = DateTime::FromUnixMilliseconds(Time::WallMs());
    _lastEventModeScoreDiff[type] = 0;
  }
  co_await SetUpEvent(EventType::SupportTower);
  co_await SetUpEvent(EventType::ChallengeMode);
}

Task<bool> SoloModeManager::SetUpEvent(EventType type) {
  const SoloEvent& event = *SoloEvent::Find(type);
  // The reward period counts too, as the rank and the claim state are still needed after the
  // edition ends.
  const EventRow edition = event.RunningOrRewarding();
  if (!edition) {
    Log::Warning("{}", event.NoEventWarning);
    co_return false;
  }
  if (!(co_await event.Load(edition->Id)).Success) co_return false;

  UpdateEventModelUpdateTime(type);
  // No score has been made yet: the load still counts as a success, but no push is set for the
  // event's end.
  if (event.Standing().ScoreUpdated == 0) co_return true;
  if (event.IsSupportTower()) {
    LocalPushManager::Instance()->AddSupportTowerEventEndLocalPush(*edition);
  } else {
    LocalPushManager::Instance()->AddChallengeModeEventEndLocalPush(*edition);
  }
  co_return true;
}

int SoloModeManager::GetLastEventModeScoreDiff(EventType type) const {
  const auto found = _lastEventModeScoreDiff.find(type);
  return found == _lastEventModeScoreDiff.end() ? 0 : found->second;
}

bool SoloModeManager::ModelUpdateRequired(EventType type) const {
  const SoloEvent* event = SoloEvent::Find(type);
  const EventRow edition = event ? event->RunningOrRewarding() : nullptr;
  if (!edition) return false;

  const DateTime now = TimeManager::Instance()->ServerTime();
  // Throws for a type without an entry, so Initialize must have run first.
  const DateTime updated = _modelUpdatedTime.at(type);
  // Records from before the end are stale at once after it. Loaded at 11:58 with the end at 12:00,
  // they are due at 12:01, though only 180 of the 300 seconds have passed.
  if (updated < EndOf(*edition) && EndOf(*edition) < now) return true;
  return (now - updated).TotalSeconds() >= SoloModeModelUpdateAvailableTime;
}

Task<> SoloModeManager::UpdateModel(EventType type) {
  if (!ModelUpdateRequired(type)) co_return;
  const SoloEvent& event = *SoloEvent::Find(type);
  const int eventId = event.RunningOrRewarding()->Id;
  // A failed load leaves the old stamp, so the next call tries again.
  if ((co_await event.Load(eventId)).Success) UpdateEventModelUpdateTime(type);
}

void SoloModeManager::UpdateEventModelUpdateTime(EventType type) {
  // A worse rank waits for the next match, from whose start the next climb is measured.
  const int rank = GetUserModelRankByEventType(type);
  // From a kept 8, a loaded 5 gives old 8 and current 5, a rank-up until UpdateRankInfo sets old
  // to 5. A further 4 before that makes it old 5 and current 4.
  if (rank < _userRankByEvent[type]) {
    _oldRankByEvent[type] = _userRankByEvent[type];
    _userRankByEvent[type] = rank;
  }
  _modelUpdatedTime[type] = TimeManager::Instance()->ServerTime();
}

int SoloModeManager::GetUserModelRankByEventType(EventType type) {
  if (const SoloEvent* event = SoloEvent::Find(type)) return event->Group().GetUserRank();
  Log::Error("Not defined game type");
  return -1;
}

int SoloModeManager::GetUserRankByType(EventType type) const {
  return RankIn(_userRankByEvent, type);
}

int SoloModeManager::GetUserOldRankByType(EventType type) const {
  return RankIn(_oldRankByEvent, type);
}

bool SoloModeManager::RankUpdatedByType(EventType type) const {
  const int oldRank = GetUserOldRankByType(type);
  return oldRank != 0 && oldRank > GetUserRankByType(type);
}

bool SoloModeManager::HasClaimableReward(EventType type) const {
  // Leaves before the lookup, so the throw below is met only by a type that has such rows and is
  // no solo event.
  if (Statics::Instance()->GetEnableEventsByType(type, false, true, false).empty()) return false;
  const SoloEvent* event = SoloEvent::Find(type);
  if (!event) throw std::out_of_range("not defined event type");

  const int rank = event->Group().GetUserRank();
  return rank >= 1 && rank <= SoloEvent::PrizeRanks && !event->Standing().Reward.Claimed;
}

bool SoloModeManager::CheckLobbyEventTabAlertIconRequired() {
  // The order matters: the season checks may write to the store, and a claimable reward ends the
  // expression before they run.
  return HasClaimableReward(EventType::ChallengeMode) ||
         HasClaimableReward(EventType::SupportTower) || CheckNewSoloModeEventBegin() ||
         CheckNewChallengeModeEventBegin();
}

bool SoloModeManager::CheckNewEventBegin(const SoloEvent& event) {
  const EventRow edition = event.Running();
  if (!edition) return false;
  if (DataSaver::Exists(event.LastSeasonKey)) {
    // Nothing is stored here, so with 4 stored and 5 running the answer stays true until the key
    // is written elsewhere.
    return DataSaver::Load(event.LastSeasonKey, 0) != edition->Seq;
  }
  DataSaver::Save(event.LastSeasonKey, edition->Seq);
  return false;
}

}  // namespace Lumaris
