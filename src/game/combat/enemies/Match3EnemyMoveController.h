// Walks one board's enemies along its road, pushes them back, and predicts where they will be.
#pragma once

#include <vector>

#include "engine/tween/Tween.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/match/Groupable.h"

namespace Lumaris {

struct EnemyMoveData {
  /// Units a second, any slow included.
  float Speed = 0;
  Ref<EnemyObject> Target;
  /// Counted by arrivals at corners from the segment on which the enemy was registered.
  int LineIndex = 0;
};

class Match3EnemyMoveController : public GroupableObject {
 public:
  /// Units a second.
  static constexpr float MoveBackSpeed = 1000;

  /// The corners that a push passes, last first, and what is left to walk after them.
  struct MoveBackData {
    std::vector<int> Corners;
    int LastMileDistance = 0;
  };

  using GroupableObject::GroupableObject;

  static int GetVelocityByType(EEnemyType type);
  static MoveBackData GetMoveBackData(Vec2 position, int groupId, int distance);
  /// Turns the picture along the segment, but for the kinds that stay upright.
  static void FaceAlong(EnemyObject& enemy, int lineIndex, float seconds);

  /// Registers an enemy, or replaces its entry.
  void Move(const EnemyMoveData& data);
  void RemoveTarget(const Ref<EnemyObject>& target);
  void StopAll() { _targets.clear(); }
  void Pause() { IsPaused = true; }
  void Resume() { IsPaused = false; }
  void Update();

  /// How much the enemy is slowed; 100 without an entry.
  float GetSpeedPercent(const Ref<EnemyObject>& target) const;
  void UpdateSpeed(const Ref<EnemyObject>& target, float percent);
  void UpdateSpeed(const EnemyMoveData& data);
  void UpdateLineIndex(const Ref<EnemyObject>& target);
  /// Zero without an entry. Spider webs are left out of account.
  Vec3 GetEnemyNextLocalPositionAfter(int checkerGroupId, int enemyId, float seconds) const;

  /// Gives the segment on which the push ended, or nothing if the enemy did not live to see it.
  Task<std::optional<int>> MoveBack(Ref<EnemyObject> target, int distance);
  void MoveBackToStartPoint(const Ref<EnemyObject>& target);

  bool IsPaused = false;

 private:
  static float GetEnemySpeed(const EnemyMoveData& data);
  /// True when the enemy has reached the corner ahead.
  static bool MovePosition(const EnemyMoveData& data);
  static Tween MoveBackRemainStep(EnemyObject& enemy, int lineIndex, int distance);

  EnemyMoveData* Find(const Ref<EnemyObject>& target);
  /// False at the end of an open road.
  bool TurnCorner(EnemyMoveData& data) const;
  void ReachGoal(Ref<EnemyObject> enemy);

  std::vector<EnemyMoveData> _targets;
};

}  // namespace Lumaris
