// The client's copy of everything that the game server has sent in this run. Each answer is routed
// into it by its top-level keys before the caller resumes:
//
//   int64_t gold = ServerModel::Instance()->UserInit.Attr.Currency.Gold;
//
// The record classes are in the namespace `Models`.
#pragma once

#include <optional>

#include "game/framework/singletons/Singleton.h"
#include "game/server/records/Diff.h"
#include "game/server/records/Error.h"
#include "game/server/records/EventRecords.h"
#include "game/server/records/InviteRecords.h"
#include "game/server/records/Kv.h"
#include "game/server/records/LinkRecords.h"
#include "game/server/records/UserInit.h"

namespace Lumaris {

class ServerModel : public Singleton<ServerModel> {
 public:
  Models::ClaimedPass ClaimedPass;
  Models::Ai Ai;
  Models::PvpRankingItem PvpRankingItem;
  Models::CoopRankingItem CoopRankingItem;
  std::string DeckName;
  /// The account snapshot.
  Models::UserInit UserInit;
  std::string BoxName;
  Models::Error Error;
  Models::Invite Invite;
  Models::InviteRewardItem InviteRewardItem;
  Models::LinkProperties LinkProperties;
  std::string ReportType;
  std::string Region;
  std::string Locale;
  Models::Solomode Solomode;
  Models::Challenge Challenge;
  Models::EventGroupModel SoloModeGroup;
  Models::EventGroupModel ChallengeModeGroup;
  Models::Diff Diff;
  Models::Kv Kv;
  /// The server's clock as last sent, in unix milliseconds.
  int64_t Time = 0;
  /// Whether the login has succeeded.
  bool Initialized = false;

  std::string Token() const { return UserInit.Token; }

  /// The time that an answer tells, in unix milliseconds; none where its "time" is no number, at or
  /// before 1970, or past the year 9999, which no server's clock reads and reckoning from which
  /// would overflow.
  static std::optional<int64_t> TimeOf(const Json& answer);

  /// Routes a response body into the records and gives its root, or null if it is no JSON.
  Json ParseServerData(EServerApi api, std::string_view data);
  static bool RequiredParseResponseModel(EServerApi api) { return api != EServerApi::Statik; }

  /// An array of the towers that the last reward changed, or null.
  Json GetTowerDiff() const { return Diff.TowerDiff; }
  int ConsumeDiaDiff() { return Diff.Consume(Models::Diff::Type::Dia); }
  int ConsumeGoldDiff() { return Diff.Consume(Models::Diff::Type::Gold); }
  int ConsumeCoopKeyDiff() { return Diff.Consume(Models::Diff::Type::CoopKey); }
  int ConsumeTrophyDiff() { return Diff.Consume(Models::Diff::Type::Trophy); }
  void ConsumeTowerDiff() { Diff.Consume(Models::Diff::Type::Tower); }

  /// Per cent: 100, and more for every upgrade of every tower.
  int GetCriticalDamage() const;

 private:
  Models::IServerModel* FindRecord(std::string_view key);
  std::string* FindText(std::string_view key);
};

}  // namespace Lumaris
