#include "game/realtime/sync/SyncEvents.h"

#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/match/Match3.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/events/Match3EventSender.h"
#include "game/realtime/events/RaiseEvents.h"
#include "game/realtime/events/RelayMatch3Events.h"
#include "game/realtime/sync/SharedObjectSyncSystem.h"

namespace Lumaris {

using DetailKind = RaiseSyncSharedObjectDetailSubIds;

void SyncEvents::SendSyncEnemyObjectDetail(int sharedId, int waveId, const EnemyData& data,
                                           Vec2 position) {
  Match3EventSender::RaiseEvent(
      SyncEnemyObjectEvent::Create(DetailKind::EnemyObject, sharedId, waveId, data, position),
      RaiseEventIds::SyncSharedObjectDetailInfo);
}

void SyncEvents::OnEvent(const RoomEvent& event) {
  if (!Match3::Initialized || !IsFromOtherPlayer(event)) return;
  // The other's give-up has decided the match, and its alert holds the roads as they stand: a
  // master that gave up and went on telling of its enemies moved and made them behind the alert.
  if (RelayMatch3Events::IsSurrenderAlertUp()) return;
  const bool isDetail = event.Code == RaiseEventIds::SyncSharedObjectDetailInfo;
  if (!isDetail && event.Code != RaiseEventIds::SyncSharedObject) return;
  // The master places the objects, and makes the enemies that a detail would make here.
  if (!IsFromMaster(event)) return;
  if (isDetail) return OnDetailInfoEvent(event);
  const auto report = SharedObjectPositionEvent::Parse(event.Payload);
  if (!report) return LogMalformed(event);
  SharedObjectSyncSystem::Instance()->OnEvent(*report);
}

void SyncEvents::OnDetailInfoEvent(const RoomEvent& event) {
  const std::optional<uint8_t> kind = KindOf(event);
  if (kind && *kind != DetailKind::EnemyObject) return;
  const auto detail = SyncEnemyObjectEvent::Parse(event.Payload);
  if (!detail) return LogMalformed(event);
  OnReceiveSyncEnemyObjectDetail(*detail);
}

void SyncEvents::OnReceiveSyncEnemyObjectDetail(const SyncEnemyObjectEvent& event) {
  const auto enemies = Match3::Enemies[RelayHelper::GetGroupIdBySharedId(event.SharedId)];
  if (!enemies || enemies->GetEnemyById(event.SharedId) || !enemies->HasRoomForAnother()) return;
  enemies->CreateEnemy(event.WaveId, event.Data(), event.SharedId, event.Position);
}

}  // namespace Lumaris
