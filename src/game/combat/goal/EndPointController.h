// The hit points of one board's goal.
#pragma once

#include <vector>

#include "game/combat/enemies/EnemyData.h"
#include "game/match/Match3ControllerBase.h"

namespace Lumaris {

class EndPointController : public Match3SceneController<EndPointController> {
 public:
  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override;
  void Dispose() override;

  /// Each enemy counts once. In local play the last hit point ends the match; in a room, the
  /// master's room property does.
  void AttackEndPoint(int enemyId, EEnemyType type);
  /// The master's report of a hit. It never raises the hit points.
  void SyncAttackEndPoint(int enemyId, EEnemyType type, int hp);

  int GoalHp = 0;

 private:
  struct AttackInfo {
    int EnemyId;
    EEnemyType Type;
  };

  const char* RoomPropertyKey() const;
  bool HasCounted(int enemyId) const;
  void TakeHit(AttackInfo attack, int hp);

  std::vector<AttackInfo> _attackInfos;
};

}  // namespace Lumaris
