// Receives the positions and details of shared objects, and sends an enemy's detail.
#pragma once

#include "game/combat/enemies/EnemyData.h"
#include "game/realtime/events/RoomEventReceiver.h"

namespace Lumaris {

struct SyncEnemyObjectEvent;

class SyncEvents : public RoomEventReceiver {
 public:
  static void SendSyncEnemyObjectDetail(int sharedId, int waveId, const EnemyData& data,
                                        Vec2 position);

  void OnEvent(const RoomEvent& event) override;

 private:
  static void OnDetailInfoEvent(const RoomEvent& event);
  static void OnReceiveSyncEnemyObjectDetail(const SyncEnemyObjectEvent& event);
};

}  // namespace Lumaris
