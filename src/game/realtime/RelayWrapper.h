// How match code tells the other client what it has decided. Callers apply the authority rule.
// Operations that only raise their event are inherited: see Match3EventSender.h.
#pragma once

#include "game/realtime/events/Match3EventSender.h"

namespace Lumaris {

class RelayWrapper : public Match3EventSender {
 public:
  static void SendServerCheckEvent(WireList check);
  static void SyncSharedObject(WireList payload);
  static void ResumeGame();
  /// Also ends the match as lost, and tells the game server.
  static void Surrender();

  /// Counts a merge on the local board; the game server hears of it in a computer match.
  static void MergeGalaxyPower(int groupId, int buffCount, EBlockSkillType skillType, int level);
  /// Also sends the goal hit's server check.
  static void AttackEndPoint(int groupId, int enemyId, EEnemyType type, int goalHp);
  /// Sent by the master only.
  static void CreateAnchor(ELineAnchorType type, int sharedId, int groupId, int level, float value,
                           int criticalRatio, Vec2 source, Vec2 destination, int srcBlockId);

  // The names by which combat knows three of the inherited operations.
  static constexpr auto& SpawnBoss = SpawnBossEnemy;
  static constexpr auto& EnemySkillCreateMeteoBlock = EnemySkillCreateWood;
  static constexpr auto& AttackRandomTargetBy = AttackMultiTargetBy;
};

}  // namespace Lumaris
