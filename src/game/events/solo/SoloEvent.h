// All in which the two solo events differ: their names in the sheets, the local store, the session
// and the server's API. Whatever they have in common is written once, against this.
#pragma once

#include <memory>
#include <string>

#include "base/DateTime.h"
#include "engine/tasks/Task.h"
#include "game/data/records/EventRecords.h"
#include "game/match/Match3Config.h"

namespace Lumaris {

struct ResponseData;

namespace Models {
struct EventGroupModel;
struct EventStanding;
}  // namespace Models

using EventType = StaticEvents::EventType;
using EventRow = std::shared_ptr<StaticEvents>;

struct SoloEvent {
  /// These ranks win a reward.
  static constexpr int PrizeRanks = 3;

  static const SoloEvent SupportTower, ChallengeMode;
  /// Null for a type that is no solo event.
  static const SoloEvent* Find(EventType type);
  static const SoloEvent* Find(ESingleGameType type);

  // The edition of the moment, by server time, or null.
  EventRow Running() const;
  EventRow Rewarding() const;
  EventRow RunningOrRewarding() const;

  // The session's records.
  const Models::EventStanding& Standing() const;
  Models::EventGroupModel& Group() const;
  int64_t Tickets() const;
  int64_t TicketAdsLeft() const;
  int64_t GalaxyAdsLeft() const;

  // Requests, whose answers fill those records.
  Task<ResponseData> Load(int eventId) const;
  /// `Load` with no alert of its failure, for a look that the game makes of itself.
  Task<ResponseData> LoadQuietly(int eventId) const;
  /// After a failed `Load` at a countdown's end: asks again quietly until the server answers.
  static Task<> LoadAgainUntilAnswered(const SoloEvent& event, int eventId);
  Task<ResponseData> CreateMatch(int eventId) const;
  Task<ResponseData> ClaimRankReward(int eventId, int rewardId) const;

  bool IsSupportTower() const { return Type == EventType::SupportTower; }

  EventType Type;
  ESingleGameType GameType;
  /// The system sheet's key for the numbers of a match.
  const char* IngameDataKey;
  // In the local store.
  const char* BonusKey;
  const char* BonusOfferKey;
  const char* LastSeasonKey;
  // For the log.
  const char* NoEventWarning;
  const char* NoIngameDataError;
};

DateTime EndOf(const StaticEvents& event);
DateTime RewardEndOf(const StaticEvents& event);
/// A challenge score as hours, minutes and seconds.
std::string PlayTimeText(int seconds);

}  // namespace Lumaris
