/*
 * Reads the solo events' standings and ranking groups, and derives the rank order. Solomode and
 * Challenge add a ticket count to the shared EventStanding and notify the lobby of it. A group is
 * sorted when it is parsed, and GetUserRank looks the player up in that sorted copy.
 */
#include "game/server/records/EventRecords.h"

#include "game/framework/events/ObserverManager.h"
#include "game/server/ServerModel.h"

namespace Lumaris::Models {

void EventRankReward::Fields(FieldVisitor& field) {
  field("claimed", Claimed);
  field("rank", Rank);
  field("updated", Updated);
}

void EventStanding::Fields(FieldVisitor& field) {
  field("score", Score);
  field("score_updated", ScoreUpdated);
  field("reward", Reward);
  field("unclaimed", Unclaimed);
}

void Solomode::Fields(FieldVisitor& field) {
  field.Amount("solo_ticket", SoloTicket);
  // The override hides the base's list, so without this call the score, reward and match id would
  // not be read.
  EventStanding::Fields(field);
}

void Solomode::ParseCustomData(const Json& data, EServerApi api) {
  ObserverManager::Instance()->Notify(EObserverKey::LobbySoloTicketUpdated);
}

void Challenge::Fields(FieldVisitor& field) {
  field.Amount("challenge_ticket", ChallengeTicket);
  EventStanding::Fields(field);
}

void Challenge::ParseCustomData(const Json& data, EServerApi api) {
  ObserverManager::Instance()->Notify(EObserverKey::LobbyChallengeTicketUpdated);
}

void EventGroupUserInfo::Fields(FieldVisitor& field) {
  field("user_id", UserId);
  field("nickname", Nickname);
  field("trophy", Trophy);
  field("match_deck", MatchDeck);
  field("score", Score);
  field("updated", Updated);
}

void EventGroupModel::Fields(FieldVisitor& field) {
  field("updated", Updated);
  field("created", Created);
  field("info", Info);
}

// Sorts a copy, so Info keeps the server's order. Higher scores come first and, among equals, the
// earlier Updated: scores 50, 80 and 80 updated at 10, 30 and 20 give 80 at 20, 80 at 30, then 50.
void EventGroupModel::ParseCustomData(const Json& data, EServerApi api) {
  InfoSorted = Info;
  std::ranges::stable_sort(InfoSorted,
                           [](const EventGroupUserInfo& a, const EventGroupUserInfo& b) {
                             return a.Score != b.Score ? a.Score > b.Score : a.Updated < b.Updated;
                           });
}

// The position in InfoSorted plus one, so the first entry has rank 1. Before the first parse the
// list is empty and the result is -1.
int EventGroupModel::GetUserRank() const {
  const auto found = std::ranges::find(InfoSorted, ServerModel::Instance()->UserInit.UserId,
                                       &EventGroupUserInfo::UserId);
  return found == InfoSorted.end() ? -1 : static_cast<int>(found - InfoSorted.begin()) + 1;
}

}  // namespace Lumaris::Models
