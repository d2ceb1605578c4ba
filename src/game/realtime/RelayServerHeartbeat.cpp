// The service moves the master role only when the master leaves. One that merely stalls would
// freeze the match, so the master keeps announcing itself and the other client takes over when
// that stops. One that announces itself and moves no enemy holds the match as surely, its boss
// step among it, where this side waits for the master's boss: the other client asks for the role
// from it too, and the service, which sees every word of the master's, judges.
#include "engine/Time.h"
#include "engine/tasks/Wait.h"
#include "game/combat/goal/EndPointController.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/RelayWrapper.h"
#include "platform/rooms/RelayNetwork.h"
#include "platform/rooms/RoomClient.h"
#include "protocol/MatchRules.h"

namespace Lumaris {
namespace {

using RelayNetwork::Client;

constexpr double HeartbeatSeconds = 0.5;
constexpr double CheckSeconds = 1;
constexpr double MaxSilenceSeconds = 1;
/// How long the old master's decisions still count after a takeover: a round trip, and the frames
/// of a stall that made the takeover happen.
constexpr double HandOverSeconds = 3;

}  // namespace

void RelayServer::CheckMasterStatus() {
  if (GameConfig::LocalTest || Match3Config::AiPlay) return;
  _masterStatusCheckRoutine.Stop();
  _masterStatusCheckRoutine = CheckMasterStatusRoutine();
}

Routine RelayServer::CheckMasterStatusRoutine() {
  _masterStatusCheckLastTime = _mastersEnemyWordAt = Time::RealSinceStart();
  while (Match3::Initialized) {
    if (Client().IsMasterClient()) {
      co_await WaitSeconds(HeartbeatSeconds);
      Match3Events.SendMasterStatus();
      continue;
    }
    co_await WaitSeconds(CheckSeconds);
    const double now = Time::RealSinceStart();
    if (Client().State() != EClientState::Joined) {
      _masterStatusCheckLastTime = _mastersEnemyWordAt = now;
    } else if (now - _masterStatusCheckLastTime > MaxSilenceSeconds ||
               now - _mastersEnemyWordAt >= MatchRules::MasterIdleSeconds) {
      Client().SetMasterClient(Client().LocalActorNumber());
    }
  }
}

void RelayServer::OnReceiveMasterStatus() { _masterStatusCheckLastTime = Time::RealSinceStart(); }

void RelayServer::OnReceiveMastersEnemyWord() { _mastersEnemyWordAt = Time::RealSinceStart(); }

bool RelayServer::SpeaksAsMaster(int actorNumber) const {
  const RoomInfo* room = Client().CurrentRoom();
  if (room && room->MasterActorNumber == actorNumber) return true;
  return Client().IsMasterClient() && Time::Now() - _masterTakenOverAt <= HandOverSeconds;
}

void RelayServer::OnMasterClientSwitched(const RoomPlayer& master) {
  if (master.ActorNumber == Client().LocalActorNumber()) _masterTakenOverAt = Time::Now();
  // Both start afresh in their new roles. Otherwise the old master, which has never heard a
  // heartbeat, would take the role back before the new one had sent its first.
  if (_masterStatusCheckRoutine.IsRunning()) CheckMasterStatus();
  if (!Match3::Initialized) return;
  RelayWrapper::SendServerCheckEvent(
      {RaiseServerCheckEventId::NetworkMasterSwitched, master.UserId});
  if (Client().IsMasterClient()) {
    WaveSystem::Instance()->RestateWaves();
    for (int groupId = 0; groupId < Match3Config::PlayerCount; ++groupId) {
      if (const Ref<EndPointController> goal = Match3::EndPoints[groupId]) goal->RestateHearts();
    }
  }
  if (!VmGameConfig::IsLive() && Match3Ui::Initialized()) {
    Match3Ui::Instance()->SetMasterOrSlave(Client().IsMasterClient());
  }
}

}  // namespace Lumaris
