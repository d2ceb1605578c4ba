/*
 * Builds the checks for the game server and chooses how each one travels. Post picks one relay
 * endpoint from the match mode, while Report first raises the room event if this client is the
 * master and then calls Post too. The Report functions decide which modes get their check and keep
 * the shuffle count and the room's wave up to date.
 */
#include "game/realtime/ServerCheck.h"

#include "base/Log.h"
#include "base/Numbers.h"
#include "game/data/statics/Statics.h"
#include "game/events/UserDataManager.h"
#include "game/events/solo/SoloModeManager.h"
#include "game/match/Match3Config.h"
#include "game/match/ai/AISystem.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/RelayWrapper.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/rooms/RelayNetwork.h"

namespace Lumaris::ServerCheck {
namespace {

using Id = RaiseServerCheckEventId;

/// The season of the running solo event, or -1 when it is over.
int CurrentEventSeq() {
  const auto events = Statics::Instance()->GetEnableEventsByType(
      static_cast<StaticEvents::EventType>(Match3Config::EventGameTypeToEventType()), true, true,
      false);
  // Only the first enabled event of the type counts; the empty test must come first, as front() on
  // an empty list is undefined.
  return events.empty() ? -1 : events.front()->Seq;
}

/// By whichever route this match has. In a room only the master reports.
void Report(const WireList& check) {
  // Both steps can run without choosing a mode here, because Post has no branch for a two-player
  // match and then sends nothing.
  if (RelayNetwork::IsMasterClient()) RelayWrapper::SendServerCheckEvent(check);
  Post(check);
}

}  // namespace

void Post(const WireList& check) {
  const auto server = Server::Instance();
  const auto model = ServerModel::Instance();
  // The first matching mode wins, so a computer match is never posted to a solo endpoint.
  if (Match3Config::AiPlay) {
    server->MatchRelay(model->Token(), AISystem::Instance()->RoomName, check);
  } else if (Match3Config::IsSingleSupportTower()) {
    server->SolomodeMatchRelay(model->Token(), CurrentEventSeq(), model->Solomode.Unclaimed, check);
  } else if (Match3Config::IsSingleChallengeMode()) {
    server->ChallengeMatchRelay(model->Token(), CurrentEventSeq(), model->Challenge.Unclaimed,
                                check);
  }
}

std::string UserIdOf(int groupId) {
  return Server::Instance()->Relay->GetPlayerInfoByGroup(groupId).UserId;
}

WireList GoalHit(int groupId, bool isBoss) {
  return {Id::AttackEndPoint, UserIdOf(groupId),
          isBoss ? Match3Config::EnemyBossAttackDamage : Match3Config::EnemyAttackDamage};
}

void ReportShuffle(int groupId) {
  // A reference, so the increment is stored in UserDataManager. With 2 counted, a local shuffle
  // posts 3, and one on the other board then posts 3 again.
  int& count = UserDataManager::Instance()->ShuffledCount;
  if (groupId == 0) ++count;
  if (Match3Config::AiPlay) Post({Id::Shuffle, count});
}

void ReportGoalHit(int groupId, bool isBoss) {
  if (!Match3Config::IsSingleChallengeMode()) Post(GoalHit(groupId, isBoss));
}

void ReportBossRemoved(int groupId) { Report({Id::RemoveBossEnemy, UserIdOf(groupId)}); }

void ReportNewWave(int waveIndex) {
  if (Match3Config::IsSingleChallengeMode()) {
    const auto& challenge = SoloModeManager::Instance()->ChallengeMode;
    if (!challenge) {
      Log::Error("[ServerCheck] A challenge wave began without its event's controller");
      return;
    }
    // Returns before the room property and the wave check, so a challenge sends its play time
    // alone.
    return Post({Id::ChallengeScore, challenge->PlayTime()});
  }
  RelayHelper::SetRoomProperty(RelayHelper::CustomProperty::CurrentWave, waveIndex, true);
  // The room keeps the raw index but the check carries one more: index 0 is reported as 1. The
  // saturating add keeps the largest index from overflowing.
  Report({Id::NewWaveBegin, SaturatingAdd(waveIndex, 1)});
}

}  // namespace Lumaris::ServerCheck
